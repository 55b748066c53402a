#include "common/VantrilFile.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(text, u"A\r\nB\r\n");
}

TEST(SaveTextFile, WritesDefaultEncodingAndEmptyFileForEmptyText) {
  TTempDir dir;
  SaveTextFile(u"\u00E9\nx", dir.U("a.txt"));
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "\xC3\xA9\r\nx\r\n");
  SaveTextFile(u"", dir.U("a.txt"));
  EXPECT_EQ(fs::file_size(dir / "a.txt"), 0u);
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
  MakeFolders(dir.U("x/*.html/y"));
  EXPECT_TRUE(fs::is_directory(dir / "x"));
  EXPECT_FALSE(fs::exists(dir / "x/*.html"));
  WriteBytes(dir / "file", "");
  MakeFolders(dir.U("file/sub"));
  EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}
