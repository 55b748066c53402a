// The Windows form of the directory listing: FindFirstFileExW over the
// folder, each name matched here, each entry's identity from its handle.
#include "platform/DirectoryListing.h"

#include <windows.h>

#include <algorithm>

#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"

bool IdentityOf(const std::u16string& path, TFileIdentity& identity) {
  TFileStamp stamp;
  if (!StampOf(path, stamp)) return false;
  identity = {stamp.Device, stamp.Inode};
  return true;
}

TPathLook LookAt(const std::u16string& path) {
  TPathLook look;
  look.Entry = {};
  const DWORD attributes =
      path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    look.NoEntry = ::GetLastError() == ERROR_FILE_NOT_FOUND;
    return look;
  }
  look.Exists = true;
  look.IsFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  look.Found = IdentityOf(path, look.Identity);
  look.Entry = {true, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, look.IsFolder, 0};
  return look;
}

namespace {

// The path a name in an open folder is reached by: the folder's own for no name.
std::u16string PathIn(const TOpenFolder& folder, std::string_view name) {
  if (!name.empty() && name != ".") return folder.PathOf(name);
  return folder.Path().empty() ? std::u16string(u".") : folder.Path();
}

}  // namespace

// Windows reaches names through the folder's path.
TPathLook LookAt(const TFolderRef& folder, std::string_view name) {
  if (folder) return LookAt(PathIn(*folder, name));
  TPathLook look;
  look.NoEntry = true;
  return look;
}

bool IdentityOf(const TFolderRef& folder, std::string_view name, TFileIdentity& identity) {
  return folder && IdentityOf(PathIn(*folder, name), identity);
}

// The system's own upper case, by the file system's rules rather than a
// language's: LCMAP_UPPERCASE without LCMAP_LINGUISTIC_CASING maps each unit
// to one unit, whatever the user's language.
std::u16string FoldNameCase(std::u16string_view name) {
  std::u16string upper(name);
  if (upper.empty()) return upper;
  const int size = static_cast<int>(upper.size());
  const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<const wchar_t*>(name.data()),
                                size, reinterpret_cast<wchar_t*>(upper.data()), size, nullptr, nullptr, 0);
  // A failure leaves the name as it is.
  return n == size ? upper : std::u16string(name);
}

namespace {

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The links a listing follows: symbolic links and junctions. Any other
// reparse point (a placeholder of a cloud store, a deduplicated file) is
// passed over, as are devices, like the pipes of other systems.
bool IsListable(const WIN32_FIND_DATAW& found) {
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return false;
  if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

// Fills the entry's kind and identity from the file it names (links
// followed); false when there is no such entry. A dangling link is listed
// as a file; reading it then reports why.
bool Describe(const std::u16string& path, TDirEntry& entry) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  entry.IsLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  TFileStamp stamp;
  if (StampOf(path, stamp)) {
    entry.Identity = {stamp.Device, stamp.Inode};
    entry.IsFolder = DirectoryExists(path);
  } else {
    entry.IsFolder = false;
    entry.Dangling = true;
  }
  return true;
}

}  // namespace

std::vector<TDirEntry> ListEntry(const std::u16string& path) {
  std::vector<TDirEntry> entries;
  TDirEntry entry;
  entry.Name = ExtractFileName(path);
  entry.Bytes = ToUtf8(entry.Name);
  if (!entry.Name.empty() && Describe(path, entry)) entries.push_back(std::move(entry));
  return entries;
}

std::vector<TDirEntry> ListEntries(const std::u16string& Source) {
  std::vector<TDirEntry> entries;
  const std::u16string folder = ExtractFilePath(Source);
  const std::u16string pattern = ExtractFileName(Source);
  if (pattern.empty()) return entries;

  if (!HasWildcards(pattern)) return ListEntry(Source);

  // Every name is read and matched here: the system's own matching knows
  // short names and treats "*.*" and trailing dots its own way.
  const std::u16string all = folder + u"*";
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(Wide(all), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return entries;
  std::vector<std::pair<std::string, TDirEntry>> listed;  // UTF-8 names, for the byte-order sort
  do {
    std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
    std::string bytes = ToUtf8(name);
    // A page being written, or one a killed run left behind, is no source.
    if (IsTemporaryName(bytes) || !IsListable(found) || !MatchesPattern(name, pattern)) continue;
    TDirEntry entry;
    entry.Name = std::move(name);
    entry.Bytes = bytes;
    if (Describe(folder + entry.Name, entry)) listed.emplace_back(std::move(bytes), std::move(entry));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.reserve(listed.size());
  for (auto& f : listed) entries.push_back(std::move(f.second));
  return entries;
}

std::vector<TDirEntry> ListEntriesIn(const TOpenFolder& folder, std::u16string_view pattern) {
  return ListEntries(folder.Path() + std::u16string(pattern));
}
