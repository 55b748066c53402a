// The path rules of the system the program runs on: its delimiters, whether
// letter case tells names apart, and the names it cannot hold. Everything that splits or joins paths asks here, so
// the delimiter set is written in one place.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char16_t PathDelim = u'\\';
// The characters that end a folder part: the path and the drive delimiter.
inline constexpr std::u16string_view PathDelimiters = u"\\:";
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
inline constexpr std::u16string_view PathDelimiters = u"/";
inline constexpr bool HasDriveRoots = false;
inline constexpr bool NamesIgnoreCase = false;
inline constexpr bool NamesMayHoldQuotes = true;
inline constexpr bool NamesMayHoldWildcards = true;
#endif

inline bool IsPathDelimiter(char16_t c) { return PathDelimiters.find(c) != std::u16string_view::npos; }

// The length of the root a path starts with, which is no folder to make: a
// leading delimiter, and on systems with drives "C:", "C:\" and
// "\\server\share\" (the whole path when it is a share's name only).
inline size_t RootLength(std::u16string_view path) {
  if (HasDriveRoots) {
    const char16_t first = path.empty() ? u'\0' : path[0];
    const bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
    if (letter && path.size() >= 2 && path[1] == u':') return path.size() >= 3 && path[2] == PathDelim ? 3 : 2;
    if (path.size() >= 2 && path[0] == PathDelim && path[1] == PathDelim) {
      const size_t server = path.find(PathDelim, 2);
      if (server == std::u16string_view::npos) return path.size();
      const size_t share = path.find(PathDelim, server + 1);
      return share == std::u16string_view::npos ? path.size() : share + 1;
    }
  }
  return !path.empty() && path[0] == PathDelim ? 1 : 0;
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

inline bool HasWildcards(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

// A folder or file name the program does not create from a path it is given.
// Linux forbids only "/" and NUL, but a given name with a wildcard in it is
// what a pattern leaves behind, so it is refused here as Windows refuses it.
inline bool IsInvalidName(std::u16string_view name) {
  return name.find_first_of(std::u16string_view(u"*?\0", 3)) != std::u16string_view::npos;
}
