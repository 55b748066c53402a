// The POSIX form of the directory listing: readdir and stat, or getdents
// and the kinds it gives relative to an open folder.
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"

bool IdentityOf(const std::u16string& path, TFileIdentity& identity) {
  struct stat st;
  if (::stat(ToUtf8(path).c_str(), &st) != 0) return false;
  identity = {st.st_dev, st.st_ino};
  return true;
}

namespace {

// The look at an entry from its lstat and, for a link, its stat.
TPathLook LookFrom(const char* name, int dir) {
  TPathLook look;
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    look.NoEntry = errno == ENOENT;
    return look;
  }
  look.Exists = true;
  look.Entry = {true, S_ISLNK(st.st_mode), S_ISDIR(st.st_mode), static_cast<uint32_t>(st.st_mode & 07777)};
  // Only a link needs a second look, at what it leads to.
  if (S_ISLNK(st.st_mode) && ::fstatat(dir, name, &st, 0) != 0) return look;
  look.Found = true;
  look.IsFolder = S_ISDIR(st.st_mode);
  look.Identity = {st.st_dev, st.st_ino};
  return look;
}

// The name as the system takes it: "." for the folder itself.
std::string AsName(std::string_view name) { return name.empty() ? std::string(".") : std::string(name); }

}  // namespace

TPathLook LookAt(const std::u16string& path) { return LookFrom(ToUtf8(path).c_str(), AT_FDCWD); }

TPathLook LookAt(const TFolderRef& folder, std::string_view name) {
  if (!folder) {
    TPathLook look;
    look.NoEntry = true;
    return look;
  }
  return LookFrom(AsName(name).c_str(), folder->Descriptor());
}

bool IdentityOf(const TFolderRef& folder, std::string_view name, TFileIdentity& identity) {
  struct stat st;
  if (!folder || ::fstatat(folder->Descriptor(), AsName(name).c_str(), &st, 0) != 0) return false;
  identity = {st.st_dev, st.st_ino};
  return true;
}

// Letter case tells names apart here.
std::u16string FoldNameCase(std::u16string_view name) { return std::u16string(name); }

namespace {

// Fills the entry's kind and identity; false when there is no such entry, or
// (with filesOnly) when it is neither a regular file nor a folder: a pipe, a
// socket or a device found in a listing is passed over, never read. name is
// relative to dir.
bool Describe(int dir, const char* name, TDirEntry& entry, bool filesOnly) {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  entry.IsLink = S_ISLNK(st.st_mode);
  // A dangling link is listed as a file; reading it then reports why.
  if (entry.IsLink && ::fstatat(dir, name, &st, 0) != 0) {
    entry.Dangling = true;
  } else if (filesOnly && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return false;
  }
  entry.IsFolder = S_ISDIR(st.st_mode);
  entry.Identity = {st.st_dev, st.st_ino};
  return true;
}

// An entry as getdents gives it.
struct TRawEntry {
  std::string Name;
  unsigned char Type;
  ino_t Inode;
};

// The entries of the folder open at fd, "." and ".." too, in the system's order.
std::vector<TRawEntry> ReadEntries(int fd) {
  std::vector<TRawEntry> raw;
  const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return raw;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = ::getdents64(own, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
      raw.push_back({d->d_name, d->d_type, d->d_ino});
      at += d->d_reclen;
    }
  }
  ::close(own);
  return raw;
}

}  // namespace

std::vector<TDirEntry> ListEntriesIn(const TOpenFolder& folder, std::u16string_view pattern) {
  std::vector<TDirEntry> entries;
  if (pattern.empty()) return entries;
  if (!HasWildcards(pattern)) {
    TDirEntry entry;
    entry.Name = std::u16string(pattern);
    entry.Bytes = ToUtf8(entry.Name);
    if (Describe(folder.Descriptor(), entry.Bytes.c_str(), entry, false)) entries.push_back(std::move(entry));
    return entries;
  }
  const std::vector<TRawEntry> raw = ReadEntries(folder.Descriptor());
  // The numbers a listing gives are those a look gives where the folder's
  // own entry "." carries the folder's number; where it does not (a file
  // system that numbers its listings apart), each file is looked at.
  const bool numbersHold = std::any_of(raw.begin(), raw.end(), [&folder](const TRawEntry& e) {
    return e.Name == "." && e.Type == DT_DIR && e.Inode == folder.Inode();
  });
  std::vector<std::pair<std::string, TDirEntry>> found;  // raw name bytes, for the sort
  for (const TRawEntry& e : raw) {
    // A page being written, or one a killed run left behind, is no source.
    if (IsTemporaryName(e.Name)) continue;
    std::u16string name = FromUtf8(e.Name);
    if (!MatchesPattern(name, pattern)) continue;
    TDirEntry entry;
    entry.Name = std::move(name);
    entry.Bytes = e.Name;
    if (e.Type == DT_REG && numbersHold) {
      entry.Identity = {folder.Device(), e.Inode};
    } else if (e.Name == ".") {
      entry.IsFolder = true;
      entry.Identity = {folder.Device(), folder.Inode()};
    } else if (e.Type == DT_REG || e.Type == DT_DIR || e.Type == DT_LNK || e.Type == DT_UNKNOWN) {
      if (!Describe(folder.Descriptor(), e.Name.c_str(), entry, true)) continue;
    } else {
      continue;  // a pipe, a socket or a device
    }
    found.emplace_back(e.Name, std::move(entry));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}
std::vector<TDirEntry> ListEntry(const std::u16string& path) {
  std::vector<TDirEntry> entries;
  TDirEntry entry;
  entry.Name = ExtractFileName(path);
  entry.Bytes = ToUtf8(entry.Name);
  if (!entry.Name.empty() && Describe(AT_FDCWD, ToUtf8(path).c_str(), entry, false))
    entries.push_back(std::move(entry));
  return entries;
}

std::vector<TDirEntry> ListEntries(const std::u16string& Source) {
  std::vector<TDirEntry> entries;
  const std::u16string folder = ExtractFilePath(Source);
  const std::u16string pattern = ExtractFileName(Source);
  if (pattern.empty()) return entries;

  if (!HasWildcards(pattern)) return ListEntry(Source);

  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.empty() ? "." : ToUtf8(folder).c_str()));
  if (!dir) return entries;
  std::vector<std::pair<std::string, TDirEntry>> found;  // raw name bytes, for the sort
  while (const dirent* d = ::readdir(dir.get())) {
    // A page being written, or one a killed run left behind, is no source.
    if (IsTemporaryName(d->d_name)) continue;
    std::u16string name = FromUtf8(d->d_name);
    if (!MatchesPattern(name, pattern)) continue;
    TDirEntry entry;
    entry.Name = std::move(name);
    entry.Bytes = d->d_name;
    if (Describe(AT_FDCWD, ToUtf8(folder + entry.Name).c_str(), entry, true))
      found.emplace_back(d->d_name, std::move(entry));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}
