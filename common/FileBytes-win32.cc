// The Windows forms of the byte-level file access: the wide-character file
// API, so every name the program holds reaches the system unchanged.
#include "common/FileBytes.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

#include "common/Errors.h"
#include "common/LargeBuffer.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"

namespace {

// The program's UTF-16 strings are the system's wide strings.
const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The system's message for an error code, in UTF-8, without its line end.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (n > 0 && text) message.assign(reinterpret_cast<const char16_t*>(text), n);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' || message.back() == u' '))
    message.pop_back();
  if (message.empty()) return "System error " + std::to_string(code);
  return ToUtf8(message);
}

std::string LastErrorMessage() { return SystemMessage(::GetLastError()); }

// Removes the hidden files in folder that killed runs left. A writer opens
// its file sharing nothing, so while it lives the file cannot be deleted.
void RemoveLeftTemporaries(const std::u16string& folder) {
  WIN32_FIND_DATAW found;
  const std::u16string pattern = folder + u".~*";
  HANDLE search = ::FindFirstFileExW(Wide(pattern), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        IsTemporaryName(ToUtf8(name)))
      ::DeleteFileW(Wide(folder + name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Before the first hidden file a run makes in a folder.
void RemoveLeftTemporariesOnce(const std::u16string& folder) {
  static std::mutex mutex;
  static std::set<std::u16string> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  RemoveLeftTemporaries(folder);
}

// Closes a handle on every path.
struct FileHandle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};

// Opens a path to look at it only: folders too, links followed.
HANDLE OpenToLookAt(const std::u16string& path) {
  return ::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The attributes of what a path names; INVALID_FILE_ATTRIBUTES when nothing.
DWORD AttributesOf(const std::u16string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(Wide(path));
}

}  // namespace

std::u16string ExpandFileName(const std::u16string& fileName) {
  if (fileName.empty()) return fileName;
  std::u16string full(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(Wide(fileName), static_cast<DWORD>(full.size()),
                                       reinterpret_cast<wchar_t*>(full.data()), nullptr);
    if (n == 0) return fileName;
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.resize(n);  // n counts the terminating NUL when the buffer was short
  }
}

// Windows has no unnamed files: every new file is a hidden named one.
void SetUnnamedFilesAllowed(bool) {}

std::u16string ResolvedPath(const std::u16string& path) {
  FileHandle file{OpenToLookAt(path.empty() ? u"." : path)};
  if (file.h == INVALID_HANDLE_VALUE) return {};
  std::u16string full(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(file.h, reinterpret_cast<wchar_t*>(full.data()),
                                                static_cast<DWORD>(full.size()), FILE_NAME_NORMALIZED);
    if (n == 0) return {};
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);  // n counts the terminating NUL when the buffer was short
  }
  // The system's answer starts with the long-path prefix: "\\?\C:\..." or
  // "\\?\UNC\server\share\...", shown as "C:\..." and "\\server\share\...".
  if (full.starts_with(u"\\\\?\\UNC\\")) return u"\\\\" + full.substr(8);
  if (full.starts_with(u"\\\\?\\")) return full.substr(4);
  return full;
}

bool ReadLeadingBytes(const std::u16string& fileName, size_t count, bool followLinks, std::string& bytes) {
  FileHandle file{::CreateFileW(Wide(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
  BY_HANDLE_FILE_INFORMATION info;
  if (file.h == INVALID_HANDLE_VALUE || ::GetFileType(file.h) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(file.h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return false;
  bytes.resize(count);
  size_t used = 0;
  while (used < count) {
    DWORD n = 0;
    if (!::ReadFile(file.h, bytes.data() + used, static_cast<DWORD>(count - used), &n, nullptr)) return false;
    if (n == 0) break;
    used += n;
  }
  bytes.resize(used);
  return true;
}

TFileSource::TFileSource(const std::u16string& fileName) : Name_(fileName) {
  const auto shown = [&] { return ToUtf8(ExpandFileName(fileName)); };
  const DWORD attributes = AttributesOf(fileName);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw FileOpenError(shown(), EISDIR);
  FileHandle file{::CreateFileW(Wide(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) throw FileOpenError(shown(), LastErrorMessage().c_str());
  // Only files on a disk are read: a console, a pipe or a device such as NUL
  // could hang a run or grow a buffer without bound.
  if (::GetFileType(file.h) != FILE_TYPE_DISK) throw FileOpenError(shown(), "Not a regular file");
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.h, &size)) throw FileOpenError(shown(), LastErrorMessage().c_str());
  Size_ = size.QuadPart > 0 ? static_cast<size_t>(size.QuadPart) : 0;
  Handle_ = reinterpret_cast<intptr_t>(std::exchange(file.h, INVALID_HANDLE_VALUE));
}

TFileSource::~TFileSource() { ::CloseHandle(reinterpret_cast<HANDLE>(Handle_)); }

// Every read names its offset, as a read at an offset moves the file's own
// position too.
size_t TFileSource::Read(char* into, size_t room) {
  const size_t n = ReadAt(Position_, into, room);
  Position_ += n;
  return n;
}

size_t TFileSource::ReadAt(uint64_t offset, char* into, size_t room) {
  size_t done = 0;
  while (done < room) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    DWORD n = 0;
    const size_t left = room - done;
    const DWORD ask = left > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(left);
    if (!::ReadFile(reinterpret_cast<HANDLE>(Handle_), into + done, ask, &n, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      throw FileOpenError(ToUtf8(ExpandFileName(Name_)), LastErrorMessage().c_str());
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

// A rename replaces a link at the name itself on Windows, so a link is never
// written through whatever atLink says.
TFileReplacement::TFileReplacement(const std::u16string& fileName, TAtLink) : Given_(fileName) {
  Target_ = ToUtf8(fileName);
  const DWORD attributes = AttributesOf(fileName);
  if ((attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) || fileName.empty() ||
      IsPathDelimiter(fileName.back()))
    throw FileCreateError(ShownPath(), EISDIR);

  Folder_ = ToUtf8(ExtractFilePath(fileName));
  TempBase_ = Folder_ + TemporaryNamePrefix(ToUtf8(ExtractFileName(fileName)));
  // Windows has no unnamed files: a hidden named one beside the target
  // stands in, which listings pass over.
  RemoveLeftTemporariesOnce(FromUtf8(Folder_));
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempBase_ + TemporaryNameSuffix(static_cast<uint64_t>(::GetCurrentProcessId()));
    HANDLE h = ::CreateFileW(Wide(FromUtf8(name)), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // The handle is kept as a C runtime descriptor, which owns it from here.
      Fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDWR);
      Temp_ = std::move(name);
      if (Fd_ >= 0) return;
      ::CloseHandle(h);
      ::DeleteFileW(Wide(FromUtf8(Temp_)));
      throw FileCreateError(ShownPath(), EMFILE);
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  // The folder's reason (missing, not writable) is reported under the file's name.
  const std::string reason = LastErrorMessage();
  throw FileCreateError(ShownPath(), reason.c_str());
}

TFileReplacement::~TFileReplacement() {
  if (Fd_ >= 0) {
    ::_close(Fd_);
    ::DeleteFileW(Wide(FromUtf8(Temp_)));
  }
}

void TFileReplacement::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD ask = bytes.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(bytes.size());
    DWORD n = 0;
    if (!::WriteFile(reinterpret_cast<HANDLE>(::_get_osfhandle(Fd_)), bytes.data(), ask, &n, nullptr)) {
      const std::string reason = LastErrorMessage();
      throw StreamWriteError(ShownPath(), reason.c_str());
    }
    bytes.remove_prefix(n);
  }
}

void TFileReplacement::Repeat(uint64_t offset, uint64_t length) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(Fd_));
  char buffer[1 << 16];
  while (length > 0) {
    // A read at an offset moves the file's position: each write goes back
    // to the end first.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD ask = length < sizeof buffer ? static_cast<DWORD>(length) : DWORD{sizeof buffer};
    if (!::ReadFile(h, buffer, ask, &n, &at) || n == 0) {
      const std::string reason = LastErrorMessage();
      throw StreamWriteError(ShownPath(), reason.c_str());
    }
    LARGE_INTEGER none{};
    if (!::SetFilePointerEx(h, none, nullptr, FILE_END)) {
      const std::string reason = LastErrorMessage();
      throw StreamWriteError(ShownPath(), reason.c_str());
    }
    Write(std::string_view(buffer, n));
    offset += n;
    length -= n;
  }
}

// The temporary file is named from the start on Windows.
void TFileReplacement::NameUnnamedFile() {}

void TFileReplacement::Commit() {
  const int fd = Fd_;
  Fd_ = -1;
  const std::u16string temp = FromUtf8(Temp_);
  if (::_close(fd) != 0) {
    const int err = errno;
    ::DeleteFileW(Wide(temp));
    throw StreamWriteError(ShownPath(), err);
  }
  // The page keeps the marks its old file had (hidden, archive, ...); a new
  // page gets none, since only the temporary file was hidden.
  const DWORD old = AttributesOf(FromUtf8(Target_));
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = old == INVALID_FILE_ATTRIBUTES ? 0 : old & kKept;
  ::SetFileAttributesW(Wide(temp), kept ? kept : FILE_ATTRIBUTE_NORMAL);
  if (!::MoveFileExW(Wide(temp), Wide(FromUtf8(Target_)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string reason = LastErrorMessage();
    ::DeleteFileW(Wide(temp));
    throw FileCreateError(ShownPath(), reason.c_str());
  }
}

// The name is looked up again on Windows.
bool TFileReplacement::CommittedIdentity(uint64_t&, uint64_t&) const { return false; }

// Standard output written in binary: CR LF stays as the page holds it.
TStandardOutput::TStandardOutput() { ::_setmode(1, _O_BINARY); }

void TStandardOutput::Write(std::string_view bytes) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    const DWORD ask = bytes.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(bytes.size());
    DWORD n = 0;
    if (out == nullptr || out == INVALID_HANDLE_VALUE || !::WriteFile(out, bytes.data(), ask, &n, nullptr)) {
      const std::string reason = LastErrorMessage();
      throw StreamWriteError("standard output", reason.c_str());
    }
    bytes.remove_prefix(n);
  }
}

std::string ReadStandardInput() {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  return ReadWhole(0, [in](char* into, size_t room) {
    DWORD n = 0;
    const DWORD ask = room > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(room);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) throw FileOpenError("standard input", "No standard input");
    // The end of a pipe reads as a broken pipe.
    if (!::ReadFile(in, into, ask, &n, nullptr) && ::GetLastError() != ERROR_BROKEN_PIPE)
      throw FileOpenError("standard input", LastErrorMessage().c_str());
    return static_cast<size_t>(n);
  });
}

bool StampOf(const std::u16string& fileName, TFileStamp& stamp) {
  if (fileName.empty()) return false;
  FileHandle file{OpenToLookAt(fileName)};
  BY_HANDLE_FILE_INFORMATION info;
  if (file.h == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(file.h, &info)) {
    errno = ENOENT;
    return false;
  }
  // The last write time counts 100-nanosecond steps.
  const uint64_t written = (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
  stamp.Device = info.dwVolumeSerialNumber;
  stamp.Inode = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp.Size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  stamp.Seconds = static_cast<int64_t>(written / 10000000);
  stamp.Nanoseconds = static_cast<int64_t>(written % 10000000) * 100;
  return true;
}

bool FileExists(const std::u16string& fileName) {
  const DWORD attributes = AttributesOf(fileName);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::u16string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const std::u16string& path) { return !path.empty() && ::CreateDirectoryW(Wide(path), nullptr); }

// Asked of the system by making a file there and taking it away again: its
// answer takes in the access rights (a standard user may not add files to
// Program Files), read-only media and everything else that refuses.
bool CanCreateFilesIn(const std::u16string& path) {
  if (!DirectoryExists(path)) return false;
  std::u16string folder = path;
  if (!IsPathDelimiter(folder.back())) folder.push_back(PathDelim);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::u16string probe = folder + u"~quorvel-" + IntToStr(int32_t(::GetCurrentProcessId())) + u"-" +
                                 IntToStr(int32_t(::GetTickCount() + attempt)) + u".tmp";
    const HANDLE file =
        ::CreateFileW(Wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}
