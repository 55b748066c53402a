#include "common/VantrilFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "common/Errors.h"
#include "common/LineList.h"
#include "common/VantrilStrings.h"
#include "platform/HugePages.h"
#include "platform/PathRules.h"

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

// The program never changes its umask, so it is read once.
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

}  // namespace

std::u16string ExpandFileName(const std::u16string& fileName) {
  if (!fileName.empty() && IsPathDelimiter(fileName[0])) return fileName;
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return fileName;
  std::u16string dir = FromUtf8(cwd.get());
  if (dir.empty() || !IsPathDelimiter(dir.back())) dir.push_back(PathDelim);
  return dir + fileName;
}

std::string ReadFileBytes(const std::u16string& fileName) {
  const std::string path = ToUtf8(fileName);
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw FileOpenError(ToUtf8(ExpandFileName(fileName)), errno);
  struct stat st;
  if (::fstat(file.fd, &st) != 0) throw FileOpenError(ToUtf8(ExpandFileName(fileName)), errno);
  if (S_ISDIR(st.st_mode)) throw FileOpenError(ToUtf8(ExpandFileName(fileName)), EISDIR);
  // The size is a hint only: pipes and growing files read on to their end.
  const size_t expected = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  std::string bytes;
  bytes.reserve(expected);
  AdviseHugePages(bytes.data(), expected);
  bytes.resize(expected);
  size_t used = 0;
  auto readSome = [&](char* into, size_t room) {
    for (;;) {
      const ssize_t n = ::read(file.fd, into, room);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) throw FileOpenError(ToUtf8(ExpandFileName(fileName)), errno);
    }
  };
  while (used < bytes.size()) {
    const size_t n = readSome(bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    used += n;
  }
  // At the expected size, a small read tells the end from more to come, so a
  // whole file is never copied into a buffer twice its size.
  if (used == bytes.size()) {
    char more[65536];
    for (size_t n; (n = readSome(more, sizeof more)) != 0;) {
      bytes.resize(used);
      bytes.append(more, n);
      used += n;
    }
  }
  bytes.resize(used);
  return bytes;
}

TFileReplacement::TFileReplacement(const std::u16string& fileName) : ShownPath_(ToUtf8(ExpandFileName(fileName))) {
  Target_ = ToUtf8(fileName);
  struct stat st;
  const bool exists = ::stat(Target_.c_str(), &st) == 0;
  if ((exists && S_ISDIR(st.st_mode)) || fileName.empty() || IsPathDelimiter(fileName.back()))
    throw FileCreateError(ShownPath_, EISDIR);
  struct stat lst;
  if (exists && ::lstat(Target_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(Target_.c_str(), nullptr), &std::free);
    if (real) Target_ = real.get();
  }

  const std::u16string target = FromUtf8(Target_);
  Temp_ = ToUtf8(ExtractFilePath(target)) + ".~" + ToUtf8(ExtractFileName(target));
  if (Temp_.size() > 200) Temp_.resize(200);  // keeps the temporary name within NAME_MAX
  Temp_ += ".XXXXXX";
  Fd_ = ::mkostemp(Temp_.data(), O_CLOEXEC);
  // The folder's reason (missing, not writable) is reported under the file's name.
  if (Fd_ < 0) throw FileCreateError(ShownPath_, errno);
  ::fchmod(Fd_, exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
}

TFileReplacement::~TFileReplacement() {
  if (Fd_ >= 0) {
    ::close(Fd_);
    ::unlink(Temp_.c_str());
  }
}

void TFileReplacement::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(Fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw StreamWriteError(ShownPath_, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TFileReplacement::Commit() {
  const int fd = Fd_;
  Fd_ = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(Temp_.c_str());
    throw StreamWriteError(ShownPath_, err);
  }
  if (::rename(Temp_.c_str(), Target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(Temp_.c_str());
    throw FileCreateError(ShownPath_, err);
  }
}

void WriteFileReplacing(const std::u16string& fileName, std::string_view bytes) {
  TFileReplacement file(fileName);
  file.Write(bytes);
  file.Commit();
}

bool FileExists(const std::u16string& fileName) {
  struct stat st;
  return !fileName.empty() && ::stat(ToUtf8(fileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) { return !path.empty() && StatIs(path, S_IFDIR); }

void LoadTextFile(const std::u16string& FileName, std::u16string& Text) {
  if (!FileExists(FileName)) return;
  TLineList list;
  list.LoadFromFile(FileName);
  Text = list.Text();
}

void SaveTextFile(std::u16string_view Text, const std::u16string& FileName) {
  TLineList list;
  list.SetText(Text);
  list.SaveToFile(FileName);
}

void MakeFolders(const std::u16string& Path) {
  size_t start = 0;
  while (start < Path.size()) {
    size_t end = start;
    while (end < Path.size() && !IsPathDelimiter(Path[end])) ++end;
    const std::u16string_view name(Path.data() + start, end - start);
    if (!name.empty()) {
      if (IsInvalidName(name)) return;
      const std::u16string level = Path.substr(0, end);
      if (!DirectoryExists(level) && ::mkdir(ToUtf8(level).c_str(), 0777) != 0) return;
    }
    start = end + 1;
  }
}
