// The POSIX forms of the byte-level file access.
#include "common/FileBytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Removes the hidden files in folder that killed runs left: no writer holds
// a lock on them any more. Where the system has no locks, none is removed.
void RemoveLeftTemporaries(const std::string& folder) {
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return;
  const time_t settled = ::time(nullptr) - kLockGraceSeconds;
  while (const dirent* d = ::readdir(dir.get())) {
    if (!IsTemporaryName(d->d_name)) continue;
    FileDescriptor file{
        ::openat(::dirfd(dir.get()), d->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat st;
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > settled) continue;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(::dirfd(dir.get()), d->d_name, 0);
  }
}

// Before the first hidden file a run makes in a folder.
void RemoveLeftTemporariesOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  RemoveLeftTemporaries(folder);
}

}  // namespace

void SetUnnamedFilesAllowed(bool allowed) { UnnamedFilesAllowed = allowed; }

std::u16string ResolvedPath(const std::u16string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(ToUtf8(path.empty() ? u"." : path).c_str(), nullptr),
                                                   &std::free);
  return real ? FromUtf8(real.get()) : std::u16string();
}

bool ReadLeadingBytes(const std::u16string& fileName, size_t count, bool followLinks, std::string& bytes) {
  const int noFollow = followLinks ? 0 : O_NOFOLLOW;
  FileDescriptor file{::open(ToUtf8(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow)};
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

std::u16string ExpandFileName(const std::u16string& fileName) {
  if (!fileName.empty() && IsPathDelimiter(fileName[0])) return fileName;
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return fileName;
  std::u16string dir = FromUtf8(cwd.get());
  if (dir.empty() || !IsPathDelimiter(dir.back())) dir.push_back(PathDelim);
  return dir + fileName;
}

TFileSource::TFileSource(const std::u16string& fileName) : Name_(fileName) {
  const auto fail = [&](auto why) { throw FileOpenError(ToUtf8(ExpandFileName(Name_)), why); };
  // Opening without blocking keeps a FIFO with no writer from holding the
  // program; only regular files are read, so neither a pipe nor a device
  // such as /dev/zero can hang a run or grow a buffer without bound.
  FileDescriptor file{::open(ToUtf8(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) fail(errno);
  struct stat st;
  if (::fstat(file.fd, &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) fail("Not a regular file");
  Size_ = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  Handle_ = std::exchange(file.fd, -1);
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
  // An unnamed file in the target's folder: a run killed before Commit
  // leaves nothing behind. Where the file system has none, a hidden named
  // one stands in, which listings pass over.
  Fd_ =
      UnnamedFilesAllowed ? ::open(Folder_.empty() ? "." : Folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  if (Fd_ < 0) {
    RemoveLeftTemporariesOnce(Folder_);
    Temp_ = TempBase_ + "XXXXXX";
    Fd_ = ::mkostemp(Temp_.data(), O_CLOEXEC);
  }
  // The folder's reason (missing, not writable) is reported under the file's name.
  if (Fd_ < 0) {
    const int err = errno;
    throw FileCreateError(ShownPath(), err);
  }
  // An unnamed file is locked once it gets a hidden name.
  if (!Temp_.empty()) LockAsWriting(Fd_);
  ::fchmod(Fd_, keepMode ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
}

TFileReplacement::~TFileReplacement() {
  if (Fd_ >= 0) {
    ::close(Fd_);
    if (!Temp_.empty()) ::unlink(Temp_.c_str());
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
  RemoveLeftTemporariesOnce(Folder_);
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
  std::string name = TempBase_ + "XXXXXX";
  FileDescriptor named{::mkostemp(name.data(), O_CLOEXEC)};
  if (named.fd < 0) {
    const int err = errno;
    throw FileCreateError(ShownPath(), err);
  }
  LockAsWriting(named.fd);
  struct stat st;
  char buffer[65536];
  int err = 0;
  if (::fstat(Fd_, &st) != 0 || ::fchmod(named.fd, st.st_mode & 07777) != 0 || ::lseek(Fd_, 0, SEEK_SET) != 0)
    err = errno;
  for (ssize_t n; err == 0 && (n = ::read(Fd_, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || ::write(named.fd, buffer, static_cast<size_t>(n)) != n) err = errno ? errno : EIO;
  }
  if (err != 0) {
    ::unlink(name.c_str());
    throw StreamWriteError(ShownPath(), err);
  }
  ::close(Fd_);
  Fd_ = named.fd;
  named.fd = -1;
  Temp_ = std::move(name);
}

bool TFileReplacement::LinkUnnamedFileAs(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(Fd_);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void TFileReplacement::Commit() {
  // With nothing to replace, the unnamed file takes the target's name at
  // once. Otherwise (or when a file has come there since) it gets a hidden
  // name beside the target first: a name cannot be given over an existing
  // file, a rename can.
  const bool linked = Temp_.empty() && !Replaces_ && LinkUnnamedFileAs(Target_);
  if (!linked && Temp_.empty()) NameUnnamedFile();
  const int fd = Fd_;
  Fd_ = -1;
  // The renamed file keeps its number, so its identity is known from here.
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  // A file that fails to close is gone again, under whichever name it has.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink((linked ? Target_ : Temp_).c_str());
    throw StreamWriteError(ShownPath(), err);
  }
  if (!linked && ::rename(Temp_.c_str(), Target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(Temp_.c_str());
    throw FileCreateError(ShownPath(), err);
  }
  Committed_ = known;
  Device_ = st.st_dev;
  Inode_ = st.st_ino;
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
