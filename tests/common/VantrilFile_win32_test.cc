// Folders made on Windows paths: a drive, a drive's current folder and a
// network share are roots, never levels to make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/PathRules.h"
#include "common/VantrilFile.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every folder below root, as "a/b", sorted.
std::vector<std::string> FoldersBelow(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory()) found.push_back(entry.path().lexically_relative(root).generic_string());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(MakeFoldersWin32, RootsAreNoLevelsToMake) {
  TTempDir dir;
  const std::u16string folder = dir.Dir();  // "X:\...\", on the temporary folder's drive
  const std::u16string drive = folder.substr(0, 2);
  struct TCase {
    const char* Title;
    std::u16string Path;
    std::vector<std::string> Made;  // below the test's folder, which is current
  };
  const TCase cases[] = {
      {"a drive", drive, {}},
      {"a drive's root", drive + u"\\", {}},
      {"the drive's current folder", drive + u"sub\\deep", {"sub", "sub/deep"}},
      {"a share's name", u"\\\\quorvel-no-server\\share", {}},
      {"below a missing share", u"\\\\quorvel-no-server\\share\\a\\b", {}},
      {"a long path", u"\\\\?\\" + folder + u"long\\er", {"long", "long/er"}},
      {"levels between \"/\"", u"sub/deep/", {"sub", "sub/deep"}},
  };
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    MakeFolders(c.Path);
    EXPECT_EQ(FoldersBelow(dir.Path()), c.Made);
    for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
  }
  fs::current_path(before);
}

// "\", "/" and the drive's colon end a folder part, in the long-path form too.
TEST(PathRulesWin32, SplitsAfterTheDriveOrTheLastDelimiter) {
  struct TCase {
    std::u16string Path, Folder, Name;
  };
  const TCase cases[] = {
      {u"C:\\notes\\a.txt", u"C:\\notes\\", u"a.txt"},
      {u"C:a.txt", u"C:", u"a.txt"},
      {u"C:", u"C:", u""},
      {u"C:/notes/a.txt", u"C:/notes/", u"a.txt"},
      {u"C:\\docs/", u"C:\\docs/", u""},
      {u"\\\\server\\share\\a.txt", u"\\\\server\\share\\", u"a.txt"},
      {u"//server/share/a.txt", u"//server/share/", u"a.txt"},
      {u"\\\\?\\C:\\v1.2\\a", u"\\\\?\\C:\\v1.2\\", u"a"},
      {u"//?/C:/v1.2/a", u"//?/C:/v1.2/", u"a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.Path), c.Folder) << U8(c.Path);
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << U8(c.Path);
  }
  EXPECT_EQ(ChangeFileExt(u"C:notes", u".html"), u"C:notes.html");
  EXPECT_EQ(ChangeFileExt(u"C:\\v1.2\\notes", u".html"), u"C:\\v1.2\\notes.html");
  EXPECT_EQ(ChangeFileExt(u"C:/v1.2/notes", u".html"), u"C:/v1.2/notes.html");
  EXPECT_EQ(ChangeFileExt(u"\\\\srv.example\\docs\\a.txt", u".html"), u"\\\\srv.example\\docs\\a.html");
}

// The "?" of the long-path and device prefixes is no wildcard.
TEST(PathRulesWin32, RegressionLongPathPrefixIsNoWildcard) {
  for (const char16_t* path :
       {u"\\\\?\\C:\\rel\\sub\\r.txt", u"//?/C:/r.txt", u"\\\\.\\C:\\r.txt", u"\\\\?\\UNC\\server\\share\\r.txt"})
    EXPECT_FALSE(HasWildcards(path)) << U8(path);
  for (const char16_t* path : {u"\\\\?\\C:\\in\\*.txt", u"\\\\?\\C:\\in\\?.txt", u"\\\\server\\?\\a", u"?:\\a"})
    EXPECT_TRUE(HasWildcards(path)) << U8(path);
}

}  // namespace
