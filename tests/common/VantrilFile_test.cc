/*
 * Checks the file helpers. Loading leaves the destination text untouched when the path is missing
 * or is a folder. Saving writes UTF-8 with CR LF breaks. Root lengths and folder/name splits
 * follow each platform's delimiters. MakeFolders makes the missing levels and stops without error
 * at one it cannot make.
 */
#include "common/VantrilFile.h"

#include <gtest/gtest.h>

#include "common/PathRules.h"
#include "tests/TempDir.h"

namespace fs = std::filesystem;

TEST(LoadTextFile, MissingFileLeavesTextAsItWas) {
  TTempDir dir;
  std::u16string text = u"kept";
  LoadTextFile(dir.U("missing.txt"), text);
  EXPECT_EQ(text, u"kept");
  fs::create_directory(dir / "folder.txt");
  LoadTextFile(dir.U("folder.txt"), text);  // a folder is no file
  EXPECT_EQ(text, u"kept");
  WriteBytes(dir / "two.txt", "A\r\nB");
  LoadTextFile(dir.U("two.txt"), text);
  // A loaded text that lacks a closing break gains one CR LF, and its existing CR LF stays single
  // rather than doubling.
  EXPECT_EQ(text, u"A\r\nB\r\n");
}

TEST(SaveTextFile, WritesDefaultEncodingAndEmptyFileForEmptyText) {
  TTempDir dir;
  SaveTextFile(u"\u00E9\nx", dir.U("a.txt"));
  // The default encoding writes no byte-order mark: the bytes start straight with the two-byte
  // UTF-8 form of U+00E9, each LF becomes CR LF, and one CR LF closes the last line.
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "\xC3\xA9\r\nx\r\n");
  SaveTextFile(u"", dir.U("a.txt"));
  // Empty text gets no closing break, so the file holds zero bytes rather than a lone CR LF.
  EXPECT_EQ(fs::file_size(dir / "a.txt"), 0u);
}

// The root a path starts with is never made as a folder: "/" on POSIX;
// drives, network shares and the long-path and device forms on Windows,
// where "/" delimits as "\" does.
TEST(RootLength, CountsTheRootOfEachForm) {
  struct Case {
    std::u16string path;
    size_t posix, windows;
  };
  // Worked example: in "\\server\share\a\b" the root is "\\server\share\", 2 + 6 + 1 + 5 + 1 = 15
  // units, while on POSIX only a leading "/" counts, so "//server/share/a" gives 1.
  const Case cases[] = {
      {u"", 0, 0},
      {u"a/b", 0, 0},
      {u"/", 1, 1},
      {u"/usr/share", 1, 1},
      {u"C:", 0, 2},
      {u"c:a\\b", 0, 2},
      {u"C:\\a\\b", 0, 3},
      {u"C:/a/b", 0, 3},
      {u"1:\\a", 0, 0},
      {u"\\a\\b", 0, 1},
      {u"\\\\server\\share\\a\\b", 0, 15},
      {u"\\\\server\\share", 0, 14},
      {u"\\\\server", 0, 8},
      {u"//server/share/a", 1, 15},
      {u"\\\\server/share\\a", 0, 15},
      {u"\\\\?\\C:\\a\\b", 0, 7},
      {u"\\\\?\\C:", 0, 6},
      {u"\\\\?\\UNC\\server\\share\\a", 0, 21},
      {u"\\\\?\\unc\\server", 0, 14},
      {u"\\\\?\\Volume{1b3b}\\a", 0, 17},
      {u"\\\\.\\C:\\a", 0, 7},
      {u"//?/C:/a", 1, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(RootLength(c.path), HasDriveRoots ? c.windows : c.posix) << U8(c.path);
}

// The folder part and the name: "\" is an ordinary name character on
// POSIX, a delimiter on Windows, like "/" and a drive's colon.
TEST(PathRules, SplitAtTheSystemsDelimiters) {
  struct Case {
    std::u16string path, posixFolder, windowsFolder;
  };
  const Case cases[] = {
      {u"in/*.txt", u"in/", u"in/"},   {u"x.d/notes", u"x.d/", u"x.d/"}, {u"a\\b.txt", u"", u"a\\"},
      {u"a\\b/c", u"a\\b/", u"a\\b/"}, {u"a/b\\c", u"a/", u"a/b\\"},     {u"C:x", u"", u"C:"},
  };
  for (const Case& c : cases) {
    const std::u16string& folder = HasDriveRoots ? c.windowsFolder : c.posixFolder;
    EXPECT_EQ(ExtractFilePath(c.path), folder) << U8(c.path);
    // Whatever the split, folder part plus name rebuilds the path exactly, so no unit is dropped
    // or doubled at the cut.
    EXPECT_EQ(ExtractFilePath(c.path) + ExtractFileName(c.path), c.path) << U8(c.path);
  }
  EXPECT_EQ(ChangeFileExt(u"x.d/notes", u".html"), u"x.d/notes.html");
  // On POSIX "x.d\notes" is a single name whose extension starts at ".d", so replacing it gives
  // "x.html".
  EXPECT_EQ(ChangeFileExt(u"x.d\\notes", u".html"), HasDriveRoots ? u"x.d\\notes.html" : u"x.html");
}

TEST(MakeFolders, CreatesEveryMissingLevel) {
  TTempDir dir;
  MakeFolders(dir.U("a/b/c/"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  MakeFolders(dir.U("a/b/c"));  // existing folders are fine
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
}

TEST(MakeFolders, StopsSilentlyAtALevelThatCannotBeMade) {
  TTempDir dir;
  // The level holding a wildcard is not made, nor anything below it, but the level above it still
  // is.
  MakeFolders(dir.U("x/*.html/y"));
  EXPECT_TRUE(fs::is_directory(dir / "x"));
  EXPECT_FALSE(fs::exists(dir / "x/*.html"));
  WriteBytes(dir / "file", "");
  // A regular file standing where a folder should go stops the levels below without an exception
  // and stays a file.
  MakeFolders(dir.U("file/sub"));
  EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}
