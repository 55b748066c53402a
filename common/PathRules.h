// The path rules of the system the program runs on: its delimiters, whether
// letter case tells names apart, and the names it cannot hold. Everything that splits or joins paths asks here, so
// the delimiter set is written in one place.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char16_t PathDelim = u'\\';
// The characters between the levels of a path: the system reads "/" as "\",
// and scripts and other shells write it. (After "\\?\" the system takes "/"
// as part of a name, which no name may hold: such a path names nothing
// however it is split.)
inline constexpr std::u16string_view LevelDelimiters = u"\\/";
// The characters that end a folder part: those and the drive delimiter.
inline constexpr std::u16string_view PathDelimiters = u"\\/:";
// Paths may start with a drive ("C:") or a network share ("\\server\share").
inline constexpr bool HasDriveRoots = true;
// Names that differ only in letter case name the same file.
inline constexpr bool NamesIgnoreCase = true;
// Whether a name may hold a double quote; where it may not, one in a path
// given to the program is read as an apostrophe.
inline constexpr bool NamesMayHoldQuotes = false;
// Whether a name may hold "*" or "?"; where it may, a path that names an
// existing entry exactly is that entry, not a pattern.
inline constexpr bool NamesMayHoldWildcards = false;
#else
inline constexpr char16_t PathDelim = u'/';
inline constexpr std::u16string_view LevelDelimiters = u"/";
inline constexpr std::u16string_view PathDelimiters = u"/";
inline constexpr bool HasDriveRoots = false;
inline constexpr bool NamesIgnoreCase = false;
inline constexpr bool NamesMayHoldQuotes = true;
inline constexpr bool NamesMayHoldWildcards = true;
#endif

// A character that ends a folder part; one between levels (no drive's colon).
inline bool IsPathDelimiter(char16_t c) { return PathDelimiters.find(c) != std::u16string_view::npos; }
inline bool IsLevelDelimiter(char16_t c) { return LevelDelimiters.find(c) != std::u16string_view::npos; }

// The delimiter to join further levels to path with: the last one it holds,
// so that a path typed with "/" goes on with "/"; PathDelim when it holds none.
inline char16_t LevelDelimiterOf(std::u16string_view path) {
  const size_t at = path.find_last_of(LevelDelimiters);
  return at == std::u16string_view::npos ? PathDelim : path[at];
}

// The length of the long-path or device prefix a path starts with ("\\?\",
// "\\.\", also written with "/"), after which the path names a drive, a
// share or a volume; 0 for none, and on systems without drives.
inline size_t DevicePrefixLength(std::u16string_view path) {
  const bool prefixed = HasDriveRoots && path.size() >= 4 && IsLevelDelimiter(path[0]) && IsLevelDelimiter(path[1]) &&
                        (path[2] == u'?' || path[2] == u'.') && IsLevelDelimiter(path[3]);
  return prefixed ? 4 : 0;
}

// True when path holds a drive ("C:") at position at.
inline bool IsDriveAt(std::u16string_view path, size_t at) {
  const char16_t c = at < path.size() ? path[at] : u'\0';
  return ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) && at + 1 < path.size() && path[at + 1] == u':';
}

// The end of the root of the drive at at: after "C:", or "C:\" when the
// path goes on from the drive's root.
inline size_t DriveRootEnd(std::u16string_view path, size_t at) {
  return at + 2 < path.size() && IsLevelDelimiter(path[at + 2]) ? at + 3 : at + 2;
}

// The end of the root "name\" (or "server\share\" with levels 2) that starts
// at at: after the delimiter that ends it, or the whole path when that is
// shorter.
inline size_t NamedRootEnd(std::u16string_view path, size_t at, int levels) {
  size_t end = at;
  for (int k = 0; k < levels; ++k) {
    end = path.find_first_of(LevelDelimiters, end);
    if (end == std::u16string_view::npos) return path.size();
    ++end;
  }
  return end;
}

// True when path names a share in the long-path form, from position at:
// "UNC\", in any letter case.
inline bool IsLongShareAt(std::u16string_view path, size_t at) {
  if (path.size() < at + 4 || !IsLevelDelimiter(path[at + 3])) return false;
  for (size_t k = 0; k < 3; ++k)
    if ((path[at + k] | 0x20) != u"unc"[k]) return false;
  return true;
}

// The length of the root a path starts with, which is no folder to make: a
// leading delimiter, and on systems with drives "C:", "C:\", "\\server\share\"
// (the whole path when it is a share's name only) and after a long-path
// prefix a drive, "UNC\server\share\" or a volume's name; "/" counts as "\".
inline size_t RootLength(std::u16string_view path) {
  if (HasDriveRoots) {
    if (const size_t prefix = DevicePrefixLength(path); prefix > 0) {
      if (IsDriveAt(path, prefix)) return DriveRootEnd(path, prefix);
      if (IsLongShareAt(path, prefix)) return NamedRootEnd(path, prefix + 4, 2);
      return NamedRootEnd(path, prefix, 1);  // a volume or a device
    }
    if (IsDriveAt(path, 0)) return DriveRootEnd(path, 0);
    if (path.size() >= 2 && IsLevelDelimiter(path[0]) && IsLevelDelimiter(path[1])) return NamedRootEnd(path, 2, 2);
  }
  return !path.empty() && IsLevelDelimiter(path[0]) ? 1 : 0;
}

// Everything up to and including the last delimiter; empty when there is none.
inline std::u16string ExtractFilePath(std::u16string_view path) {
  const size_t at = path.find_last_of(PathDelimiters);
  return at == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, at + 1));
}

// Everything after the last delimiter.
inline std::u16string ExtractFileName(std::u16string_view path) {
  const size_t at = path.find_last_of(PathDelimiters);
  return std::u16string(at == std::u16string_view::npos ? path : path.substr(at + 1));
}

// Path with its extension (everything from the last "." after the last
// delimiter) replaced by ext; ext is appended when there is no such ".".
inline std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
  const size_t dot = path.find_last_of(u'.');
  const size_t delim = path.find_last_of(PathDelimiters);
  const bool hasExt = dot != std::u16string_view::npos && (delim == std::u16string_view::npos || dot > delim);
  return std::u16string(hasExt ? path.substr(0, dot) : path) + std::u16string(ext);
}

// Whether path holds "*" or "?" past a long-path prefix, whose "?" is none.
inline bool HasWildcards(std::u16string_view s) {
  return s.find_first_of(u"*?", DevicePrefixLength(s)) != std::u16string_view::npos;
}

// A folder or file name the program does not create from a path it is given.
// Linux forbids only "/" and NUL, but a given name with a wildcard in it is
// what a pattern leaves behind, so it is refused here as Windows refuses it.
inline bool IsInvalidName(std::u16string_view name) {
  return name.find_first_of(std::u16string_view(u"*?\0", 3)) != std::u16string_view::npos;
}
