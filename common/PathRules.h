// The path rules of the system the program runs on: its delimiters and the
// names it cannot hold. Everything that splits or joins paths asks here, so
// the delimiter set is written in one place.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char16_t PathDelim = u'\\';
// The characters that end a folder part: the path and the drive delimiter.
inline constexpr std::u16string_view PathDelimiters = u"\\:";
#else
inline constexpr char16_t PathDelim = u'/';
inline constexpr std::u16string_view PathDelimiters = u"/";
#endif

inline bool IsPathDelimiter(char16_t c) { return PathDelimiters.find(c) != std::u16string_view::npos; }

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

// A folder or file name the system cannot create. Linux forbids only "/" and
// NUL, but a name with a wildcard in it is never meant as a real name: it is
// what a pattern leaves behind, so it is refused here as Windows refuses it.
inline bool IsInvalidName(std::u16string_view name) {
  return name.find_first_of(std::u16string_view(u"*?\0", 3)) != std::u16string_view::npos;
}
