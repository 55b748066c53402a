// A fresh folder for one test, removed with everything in it afterwards,
// and small helpers to put files there and read them back.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  // The folder as the program's strings hold it, ending with the path delimiter.
  std::u16string Dir() const;
  // Names are UTF-8, whatever the system's narrow code page.
  std::filesystem::path operator/(std::string_view name) const;
  // The file's path as the program's strings hold it.
  std::u16string U(std::string_view name) const;

 private:
  std::filesystem::path Path_;
};

// A path from UTF-8 on every system (a narrow string is in the ANSI code
// page on Windows).
std::filesystem::path Utf8Path(std::string_view utf8);

// Makes files and folders below root: a name ending with "/" is a folder,
// any other a file holding "text of " + its name. Missing parents are made.
void MakeTree(const std::filesystem::path& root, std::initializer_list<const char*> names);

void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& file);
// text, whose lines end with LF, with the line ends a profile file is
// written with on this system (CR LF on Windows).
std::string ProfileText(std::string_view text);
// The text of a page written by the converter: UTF-16 LE after its mark,
// returned as UTF-8; fails the test when the mark is missing.
std::string ReadPage(const std::filesystem::path& file);
// The text of a page's bytes in either of the converter's encodings, UTF-16
// LE or UTF-8 after its mark, as UTF-16. A lone surrogate of a UTF-16 page
// comes as U+FFFD, as a UTF-8 page holds it, so that the two compare. Fails
// the test without a mark, and for a UTF-8 page that is not valid UTF-8.
std::u16string PageText(std::string_view bytes);

// UTF-8 and UTF-16 for readable test tables.
std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view utf16);
