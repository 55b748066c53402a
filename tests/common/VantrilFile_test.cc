#include "common/VantrilFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Errors.h"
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

TEST(ReadFileBytes, MissingFileNamesFullPathAndReason) {
  TTempDir dir;
  try {
    ReadFileBytes(dir.U("missing.txt"));
    FAIL();
  } catch (const EFileOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "missing.txt").string() + "\". No such file or directory");
  }
}

TEST(WriteFileReplacing, ReplacesWholeAndKeepsMode) {
  TTempDir dir;
  WriteBytes(dir / "f", "old content");
  fs::permissions(dir / "f", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileReplacing(dir.U("f"), "new");
  EXPECT_EQ(ReadBytes(dir / "f"), "new");
  EXPECT_EQ(fs::status(dir / "f").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);  // no temp left
}

TEST(WriteFileReplacing, WritesThroughASymbolicLink) {
  TTempDir dir;
  WriteBytes(dir / "target", "old");
  fs::create_symlink(dir / "target", dir / "link");
  WriteFileReplacing(dir.U("link"), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(ReadBytes(dir / "target"), "new");
}

TEST(WriteFileReplacing, UncreatableFileRaisesCreateError) {
  TTempDir dir;
  WriteBytes(dir / "plain", "x");
  fs::create_directory(dir / "folder");
  struct Case {
    std::string name;
    std::string reason;
  };
  for (const Case& c : {Case{"plain/a.html", "Not a directory"}, Case{"missing/a.html", "No such file or directory"},
                        Case{"folder", "Is a directory"}}) {
    try {
      WriteFileReplacing(dir.U(c.name), "x");
      ADD_FAILURE() << c.name;
    } catch (const EFileCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (dir / c.name).string() + "\". " + c.reason);
    }
  }
  EXPECT_EQ(ReadBytes(dir / "plain"), "x");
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
