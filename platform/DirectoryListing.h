// The directory listing behind file-set conversion: the entries of one
// folder whose names match a wildcard pattern, read whole and sorted.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileBytes.h"

// Which file an entry is, for telling whether two paths name the same file.
struct TFileIdentity {
  uint64_t Device = 0;  // the volume
  uint64_t Inode = 0;   // the file's number on it
  auto operator<=>(const TFileIdentity&) const = default;
};

// One entry of a listing.
struct TDirEntry {
  std::u16string Name;
  std::string Bytes;      // the name as the system gives it (UTF-8 on Windows), to reach the entry by
  bool IsFolder = false;  // a folder, or a link to one
  bool IsLink = false;    // a symbolic link (or a junction), whatever it leads to
  bool Dangling = false;  // a link that leads nowhere, whose own identity Identity is
  TFileIdentity Identity;
};

// "*" matches any run of characters, "?" exactly one; "*.*" matches every
// name, with or without a dot. Letter case counts where the system's names
// keep it apart (NamesIgnoreCase): on Windows "*.TXT" matches "a.txt".
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);

// The name in the one case the system compares names in: upper case by the
// file system's own table where case does not tell names apart (one UTF-16
// unit for each), the name as it is where it does.
std::u16string FoldNameCase(std::u16string_view name);

// The entries matching Source: its last component is the pattern, the rest
// the folder to list (the current folder when there is none). Without
// wildcards it is ListEntry's one entry. A
// wildcard listing holds regular files and folders (links to them too) and
// passes over pipes, sockets, devices and the hidden temporary files of pages
// being written. Hidden entries are included, "." and ".." too when the
// pattern matches them. Sorted by name in byte order; empty when nothing
// matches or the folder cannot be read.
std::vector<TDirEntry> ListEntries(const std::u16string& Source);
// The one entry that path names, whatever its kind and whatever "*" or "?"
// its name holds; empty when there is none.
std::vector<TDirEntry> ListEntry(const std::u16string& path);
// The entries of an open folder whose names match pattern, as ListEntries
// gives them; a regular file's kind and identity come with its name where
// the system tells them, without a look at each entry.
std::vector<TDirEntry> ListEntriesIn(const TOpenFolder& folder, std::u16string_view pattern);

// The identity of the file a path names, links followed; false when none.
bool IdentityOf(const std::u16string& path, TFileIdentity& identity);
// The same for name in an open folder; a null folder has no entries.
bool IdentityOf(const TFolderRef& folder, std::string_view name, TFileIdentity& identity);

// What a path names now, in one look where the system allows.
struct TPathLook {
  bool Exists = false;    // there is an entry of the name, a dangling link too
  bool Found = false;     // it leads to a file or folder (links followed), the one Identity tells
  bool IsFolder = false;  // as DirectoryExists tells it
  bool NoEntry = false;   // nothing has the last name in its folder, not even a dangling link
  TFileIdentity Identity;
  TSeenEntry Entry;  // the entry itself, links not followed
};
TPathLook LookAt(const std::u16string& path);
// The same for name in an open folder; a null folder has no entries.
TPathLook LookAt(const TFolderRef& folder, std::string_view name);
