// The POSIX forms of the byte-level file access.
#include "common/FileBytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "common/Errors.h"
#include "common/LargeBuffer.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"

namespace {

// Closes a descriptor on every path.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool StatIs(const std::u16string& path, mode_t kind) {
  struct stat st;
  return ::stat(ToUtf8(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// The program never changes its umask, so it is read once, before main:
// reading it sets it for a moment, which must not happen while another
// thread makes a file or a folder.
mode_t ReadUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}
mode_t CurrentUmask() {
  static const mode_t mask = ReadUmask();
  return mask;
}
// Asked here once, so that the first ask is made before main even when no
// file is written before the threads start.
const mode_t UmaskAtStart = CurrentUmask();

std::atomic<bool> UnnamedFilesAllowed{true};

// The lock a writer holds on its file for as long as it has it open, so
// that another run can tell a file being written from one left behind.
void LockAsWriting(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

// A hidden file is made a moment before it is locked: one younger than
// this may still be on its way to its lock.
constexpr time_t kLockGraceSeconds = 10;

// Removes the hidden files in folder (a name relative to dir) that killed
// runs left: no writer holds a lock on them any more. Where the system has
// no locks, none is removed.
void RemoveLeftTemporaries(int dir, const std::string& folder) {
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const int fd = ::openat(dir, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  std::unique_ptr<DIR, CloseDir> listing(::fdopendir(fd));
  if (!listing) {
    ::close(fd);
    return;
  }
  const time_t settled = ::time(nullptr) - kLockGraceSeconds;
  while (const dirent* d = ::readdir(listing.get())) {
    if (!IsTemporaryName(d->d_name)) continue;
    FileDescriptor file{::openat(fd, d->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat st;
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > settled) continue;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(fd, d->d_name, 0);
  }
}

// Before the first hidden file a run makes in a folder, told by its key.
void RemoveLeftTemporariesOnce(const std::string& key, int dir, const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(key).second) return;
  }
  RemoveLeftTemporaries(dir, folder);
}

// Raises the process's limit of open descriptors to the most the system
// lets it have; false when it is there already. A deep tree holds one open
// folder a level (two where pages go elsewhere), more than the usual first
// limit allows.
bool RaiseDescriptorLimit() {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return false;
  limit.rlim_cur = limit.rlim_max;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// openat, tried again with a raised limit when the process has no descriptor left.
int OpenAt(int dir, const char* name, int flags, mode_t mode = 0) {
  const int fd = ::openat(dir, name, flags, mode);
  if (fd >= 0 || errno != EMFILE || !RaiseDescriptorLimit()) return fd;
  return ::openat(dir, name, flags, mode);
}

// The descriptor names in folder are reached through; AT_FDCWD for paths.
int DirOf(const TFolderRef& folder) { return folder ? folder->Descriptor() : AT_FDCWD; }

// The name as the system takes it: "." for the folder itself.
std::string AsName(std::string_view name) { return name.empty() ? std::string(".") : std::string(name); }

// Makes a new hidden file base + six characters in dir, as mkostemp does,
// with mode (less the umask).
int MakeHiddenFile(int dir, std::string& name, const std::string& base, mode_t mode) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = base + TemporaryNameSuffix(static_cast<uint64_t>(::getpid()));
    const int fd = OpenAt(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void SetUnnamedFilesAllowed(bool allowed) { UnnamedFilesAllowed = allowed; }

std::u16string ResolvedPath(const std::u16string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(ToUtf8(path.empty() ? u"." : path).c_str(), nullptr),
                                                   &std::free);
  return real ? FromUtf8(real.get()) : std::u16string();
}

namespace {

// ReadLeadingBytes for name in the folder dirFd (AT_FDCWD: the current one).
bool ReadLeadingBytesAt(int dirFd, const char* name, size_t count, bool followLinks, std::string& bytes) {
  const int noFollow = followLinks ? 0 : O_NOFOLLOW;
  FileDescriptor file{::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow)};
  struct stat st;
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A shorter file is read in one call rather than two, the last to find its end.
  if (st.st_size >= 0 && static_cast<uint64_t>(st.st_size) < count) count = static_cast<size_t>(st.st_size);
  bytes.resize(count);
  size_t used = 0;
  while (used < count) {
    const ssize_t n = ::read(file.fd, bytes.data() + used, count - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return true;
}

}  // namespace

bool ReadLeadingBytes(const std::u16string& fileName, size_t count, bool followLinks, std::string& bytes) {
  return ReadLeadingBytesAt(AT_FDCWD, ToUtf8(fileName).c_str(), count, followLinks, bytes);
}

std::u16string ExpandFileName(const std::u16string& fileName) {
  if (!fileName.empty() && IsPathDelimiter(fileName[0])) return fileName;
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return fileName;
  std::u16string dir = FromUtf8(cwd.get());
  if (dir.empty() || !IsPathDelimiter(dir.back())) dir.push_back(PathDelim);
  return dir + fileName;
}

TFolderRef TOpenFolder::Open(const std::u16string& path) {
  // Before the first walk, which holds a folder open for each level it is down.
  static const bool raised = RaiseDescriptorLimit();
  (void)raised;
  const int fd = OpenAt(AT_FDCWD, path.empty() ? "." : ToUtf8(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  return TFolderRef(new TOpenFolder(fd, path, st.st_dev, st.st_ino));
}

TFolderRef TOpenFolder::OpenChild(std::string_view name, std::u16string path) const {
  const int fd = OpenAt(Fd_, AsName(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  return TFolderRef(new TOpenFolder(fd, std::move(path), st.st_dev, st.st_ino));
}

bool TOpenFolder::MakeChild(std::string_view name) const { return ::mkdirat(Fd_, AsName(name).c_str(), 0777) == 0; }

TOpenFolder::~TOpenFolder() {
  if (Fd_ >= 0) ::close(Fd_);
}

namespace {

// Takes over file when it is a regular file, which is all a text may be;
// fail(why) raises the error otherwise. Its size when opened goes to size.
template <typename Fail>
intptr_t TakeTextFile(FileDescriptor& file, size_t& size, const Fail& fail) {
  if (file.fd < 0) fail(errno);
  struct stat st;
  if (::fstat(file.fd, &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) fail("Not a regular file");
  size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  return std::exchange(file.fd, -1);
}

}  // namespace

TFileSource::TFileSource(const TFolderRef& folder, std::string_view name)
    : Name_(folder ? folder->PathOf(name) : FromUtf8(name)) {
  const auto fail = [&](auto why) { throw FileOpenError(ToUtf8(ExpandFileName(Name_)), why); };
  if (!folder) fail(ENOENT);
  FileDescriptor file{OpenAt(folder->Descriptor(), AsName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  Handle_ = TakeTextFile(file, Size_, fail);
}

bool ReadLeadingBytes(const TFolderRef& folder, std::string_view name, size_t count, bool followLinks,
                      std::string& bytes) {
  return folder && ReadLeadingBytesAt(folder->Descriptor(), AsName(name).c_str(), count, followLinks, bytes);
}

bool StampOf(const TFolderRef& folder, std::string_view name, TFileStamp& stamp) {
  struct stat st;
  if (!folder) {
    errno = ENOENT;
    return false;
  }
  if (::fstatat(folder->Descriptor(), AsName(name).c_str(), &st, 0) != 0) return false;
  stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  return true;
}

TFileSource::TFileSource(const std::u16string& fileName) : Name_(fileName) {
  const auto fail = [&](auto why) { throw FileOpenError(ToUtf8(ExpandFileName(Name_)), why); };
  // Opening without blocking keeps a FIFO with no writer from holding the
  // program; only regular files are read, so neither a pipe nor a device
  // such as /dev/zero can hang a run or grow a buffer without bound.
  FileDescriptor file{::open(ToUtf8(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  Handle_ = TakeTextFile(file, Size_, fail);
}

TFileSource::~TFileSource() { ::close(static_cast<int>(Handle_)); }

size_t TFileSource::Read(char* into, size_t room) {
  // A short read that reaches the size the file had when opened is its end:
  // no second call to be told so.
  if (AtEnd_) return 0;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(Handle_), into, room);
    if (n >= 0) {
      Position_ += static_cast<size_t>(n);
      AtEnd_ = static_cast<size_t>(n) < room && Position_ >= Size_;
      return static_cast<size_t>(n);
    }
    if (errno != EINTR) throw FileOpenError(ToUtf8(ExpandFileName(Name_)), errno);
  }
}

size_t TFileSource::ReadAt(uint64_t offset, char* into, size_t room) {
  size_t done = 0;
  while (done < room) {
    const ssize_t n = ::pread(static_cast<int>(Handle_), into + done, room - done, static_cast<off_t>(offset + done));
    if (n == 0) break;
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      throw FileOpenError(ToUtf8(ExpandFileName(Name_)), errno);
    }
  }
  return done;
}

TFileReplacement::TFileReplacement(const std::u16string& fileName, TAtLink atLink) : Given_(fileName) {
  Target_ = ToUtf8(fileName);
  // The entry at the name, and when it is a link what the link leads to.
  struct stat st;
  const bool entry = ::lstat(Target_.c_str(), &st) == 0;
  const bool link = entry && S_ISLNK(st.st_mode);
  const bool leads = link && ::stat(Target_.c_str(), &st) == 0;
  if (((entry && !link) || leads) && S_ISDIR(st.st_mode)) throw FileCreateError(ShownPath(), EISDIR);
  if (fileName.empty() || IsPathDelimiter(fileName.back())) throw FileCreateError(ShownPath(), EISDIR);
  bool keepMode = entry && !link;
  if (leads && atLink == TAtLink::WriteThrough) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(Target_.c_str(), nullptr), &std::free);
    if (real) Target_ = real.get();
    keepMode = true;
  }
  Replaces_ = entry;

  const std::u16string target = FromUtf8(Target_);
  Folder_ = ToUtf8(ExtractFilePath(target));
  TempBase_ = Folder_ + TemporaryNamePrefix(ToUtf8(ExtractFileName(target)));
  Create(keepMode ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()), keepMode);
}

TFileReplacement::TFileReplacement(const TFolderRef& folder, std::string_view name,
                                   const std::optional<TSeenEntry>& seen)
    : Given_(folder ? folder->PathOf(name) : FromUtf8(name)), At_(folder) {
  if (!folder) throw FileCreateError(ShownPath(), ENOENT);
  Target_ = AsName(name);
  TSeenEntry entry;
  if (seen) {
    entry = *seen;
  } else {
    struct stat st;
    entry.Exists = ::fstatat(folder->Descriptor(), Target_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    entry.IsLink = entry.Exists && S_ISLNK(st.st_mode);
    entry.IsFolder = entry.Exists && S_ISDIR(st.st_mode);
    entry.Mode = entry.Exists ? st.st_mode & 07777 : 0;
  }
  if (entry.IsFolder || name.empty() || name == "." || name == "..") throw FileCreateError(ShownPath(), EISDIR);
  const bool keepMode = entry.Exists && !entry.IsLink;
  Replaces_ = entry.Exists;
  TempBase_ = TemporaryNamePrefix(Target_);
  Create(keepMode ? static_cast<mode_t>(entry.Mode) : (0666 & ~CurrentUmask()), keepMode);
}

void TFileReplacement::Create(uint32_t mode, bool exact) {
  const int dir = DirOf(At_);
  const std::string folder = At_ ? std::string(".") : Folder_.empty() ? std::string(".") : Folder_;
  // An unnamed file in the target's folder: a run killed before Commit
  // leaves nothing behind. Where the file system has none, a hidden named
  // one stands in, which listings pass over. Either is made with its final
  // permissions; the umask, which creating takes away, is the one the new
  // permissions were worked out with unless they are an existing file's.
  Fd_ = UnnamedFilesAllowed ? OpenAt(dir, folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : -1;
  if (Fd_ < 0) {
    RemoveLeftTemporariesOnce(At_ ? ToUtf8(At_->Path()) : Folder_, dir, At_ ? std::string() : Folder_);
    Fd_ = MakeHiddenFile(dir, Temp_, TempBase_, mode);
    if (Fd_ < 0) Temp_.clear();
  }
  // The folder's reason (missing, not writable) is reported under the file's name.
  if (Fd_ < 0) {
    const int err = errno;
    throw FileCreateError(ShownPath(), err);
  }
  // An unnamed file is locked once it gets a hidden name.
  if (!Temp_.empty()) LockAsWriting(Fd_);
  // Only an existing file's permissions can hold what creating takes away.
  if (exact && (mode & (CurrentUmask() | 07000)) != 0) ::fchmod(Fd_, mode);
}

TFileReplacement::~TFileReplacement() {
  if (Fd_ >= 0) {
    ::close(Fd_);
    if (!Temp_.empty()) ::unlinkat(DirOf(At_), Temp_.c_str(), 0);
  }
}

void TFileReplacement::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(Fd_, bytes.data(), bytes.size());
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      throw StreamWriteError(ShownPath(), err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TFileReplacement::Repeat(uint64_t offset, uint64_t length) {
  char buffer[1 << 16];
  while (length > 0) {
    const ssize_t n = ::pread(Fd_, buffer, static_cast<size_t>(std::min<uint64_t>(length, sizeof buffer)),
                              static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw StreamWriteError(ShownPath(), n < 0 ? errno : EIO);
    Write(std::string_view(buffer, static_cast<size_t>(n)));
    offset += static_cast<uint64_t>(n);
    length -= static_cast<uint64_t>(n);
  }
}

void TFileReplacement::NameUnnamedFile() {
  const int dir = DirOf(At_);
  RemoveLeftTemporariesOnce(At_ ? ToUtf8(At_->Path()) : Folder_, dir, At_ ? std::string() : Folder_);
  LockAsWriting(Fd_);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempBase_ + TemporaryNameSuffix(static_cast<uint64_t>(::getpid()));
    if (LinkUnnamedFileAs(name)) {
      Temp_ = std::move(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  // Where the unnamed file cannot be named (no /proc), its bytes are copied
  // into a named one.
  struct stat st;
  if (::fstat(Fd_, &st) != 0) {
    const int err = errno;
    throw StreamWriteError(ShownPath(), err);
  }
  std::string name;
  FileDescriptor named{MakeHiddenFile(dir, name, TempBase_, st.st_mode & 07777)};
  if (named.fd < 0) {
    const int err = errno;
    throw FileCreateError(ShownPath(), err);
  }
  LockAsWriting(named.fd);
  char buffer[65536];
  int err = 0;
  if (::fchmod(named.fd, st.st_mode & 07777) != 0 || ::lseek(Fd_, 0, SEEK_SET) != 0) err = errno;
  for (ssize_t n; err == 0 && (n = ::read(Fd_, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || ::write(named.fd, buffer, static_cast<size_t>(n)) != n) err = errno ? errno : EIO;
  }
  if (err != 0) {
    ::unlinkat(dir, name.c_str(), 0);
    throw StreamWriteError(ShownPath(), err);
  }
  ::close(Fd_);
  Fd_ = named.fd;
  named.fd = -1;
  Temp_ = std::move(name);
}

bool TFileReplacement::LinkUnnamedFileAs(const std::string& name) {
  // Linking a descriptor itself (AT_EMPTY_PATH) takes a privilege; its name
  // under /proc does not.
  const std::string self = "/proc/self/fd/" + std::to_string(Fd_);
  return ::linkat(AT_FDCWD, self.c_str(), DirOf(At_), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void TFileReplacement::Commit(bool wantIdentity) {
  // With nothing to replace, the unnamed file takes the target's name at
  // once. Otherwise (or when a file has come there since) it gets a hidden
  // name beside the target first: a name cannot be given over an existing
  // file, a rename can.
  const int dir = DirOf(At_);
  const bool linked = Temp_.empty() && !Replaces_ && LinkUnnamedFileAs(Target_);
  if (!linked && Temp_.empty()) NameUnnamedFile();
  const int fd = Fd_;
  Fd_ = -1;
  // The renamed file keeps its number, so its identity is known from here.
  struct stat st;
  const bool known = wantIdentity && ::fstat(fd, &st) == 0;
  // A file that fails to close is gone again, under whichever name it has.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlinkat(dir, (linked ? Target_ : Temp_).c_str(), 0);
    throw StreamWriteError(ShownPath(), err);
  }
  if (!linked && ::renameat(dir, Temp_.c_str(), dir, Target_.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(dir, Temp_.c_str(), 0);
    throw FileCreateError(ShownPath(), err);
  }
  Committed_ = known;
  if (known) {
    Device_ = st.st_dev;
    Inode_ = st.st_ino;
  }
}

bool TFileReplacement::CommittedIdentity(uint64_t& device, uint64_t& inode) const {
  device = Device_;
  inode = Inode_;
  return Committed_;
}

TStandardOutput::TStandardOutput() = default;

void TStandardOutput::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      throw StreamWriteError("standard output", err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string ReadStandardInput() {
  return ReadWhole(0, [](char* into, size_t room) {
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, into, room);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) throw FileOpenError("standard input", errno);
    }
  });
}

bool StampOf(const std::u16string& fileName, TFileStamp& stamp) {
  struct stat st;
  if (::stat(ToUtf8(fileName).c_str(), &st) != 0) return false;
  stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  return true;
}

bool FileExists(const std::u16string& fileName) {
  struct stat st;
  return !fileName.empty() && ::stat(ToUtf8(fileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) { return !path.empty() && StatIs(path, S_IFDIR); }

bool CreateFolder(const std::u16string& path) { return ::mkdir(ToUtf8(path).c_str(), 0777) == 0; }

bool CanCreateFilesIn(const std::u16string& path) {
  return DirectoryExists(path) && ::access(ToUtf8(path).c_str(), W_OK | X_OK) == 0;
}
