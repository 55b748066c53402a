// The POSIX form of the directory listing: readdir and stat.
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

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

TPathLook LookAt(const std::u16string& path) {
  TPathLook look;
  const std::string name = ToUtf8(path);
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) {
    look.NoEntry = errno == ENOENT;
    return look;
  }
  look.Exists = true;
  // Only a link needs a second look, at what it leads to.
  if (S_ISLNK(st.st_mode) && ::stat(name.c_str(), &st) != 0) return look;
  look.Found = true;
  look.IsFolder = S_ISDIR(st.st_mode);
  look.Identity = {st.st_dev, st.st_ino};
  return look;
}

// Letter case tells names apart here.
std::u16string FoldNameCase(std::u16string_view name) { return std::u16string(name); }

namespace {

// Fills the entry's kind and identity; false when there is no such entry, or
// (with filesOnly) when it is neither a regular file nor a folder: a pipe, a
// socket or a device found in a listing is passed over, never read.
bool Describe(const std::u16string& path, TDirEntry& entry, bool filesOnly) {
  const std::string name = ToUtf8(path);
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return false;
  entry.IsLink = S_ISLNK(st.st_mode);
  // A dangling link is listed as a file; reading it then reports why.
  if (entry.IsLink && ::stat(name.c_str(), &st) != 0) {
    entry.Dangling = true;
  } else if (filesOnly && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return false;
  }
  entry.IsFolder = S_ISDIR(st.st_mode);
  entry.Identity = {st.st_dev, st.st_ino};
  return true;
}

}  // namespace

std::vector<TDirEntry> ListEntry(const std::u16string& path) {
  std::vector<TDirEntry> entries;
  TDirEntry entry;
  entry.Name = ExtractFileName(path);
  if (!entry.Name.empty() && Describe(path, entry, false)) entries.push_back(std::move(entry));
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
    if (Describe(folder + entry.Name, entry, true)) found.emplace_back(d->d_name, std::move(entry));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}
