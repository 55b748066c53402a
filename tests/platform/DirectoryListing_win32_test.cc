// Windows listings over a drive's current folder and the long-path form,
// whose folder parts end at the drive's colon, after "\\?\C:\" and at "/".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DirectoryListing.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Folders come back with a trailing /, so each expected list shows names and kinds together.
std::vector<std::string> Listed(const std::u16string& source) {
  std::vector<std::string> names;
  for (const auto& e : ListEntries(source)) names.push_back(U8(e.Name) + (e.IsFolder ? "/" : ""));
  return names;
}

TEST(ListEntriesWin32, DriveRelativeAndLongPathsListTheirFolder) {
  TTempDir dir;
  MakeTree(dir.Path(), {"a.txt", "b.TXT", "sub/"});
  // Dir() ends with a separator, since patterns are appended to it directly.
  const std::u16string folder = dir.Dir();
  const std::u16string drive = folder.substr(0, 2);  // "X:"
  std::u16string slashed = folder;                   // "X:/.../", as scripts write it
  std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  struct TCase {
    const char* Title;
    std::u16string Source;
    std::vector<std::string> Names;
  };
  const TCase cases[] = {
      {"the drive's current folder", drive + u"*.txt", {"a.txt", "b.TXT"}},
      {"one name there", drive + u"sub", {"sub/"}},
      {"the long-path form", u"\\\\?\\" + folder + u"*", {"a.txt", "b.TXT", "sub/"}},
      {"a missing share", u"\\\\quorvel-no-server\\share\\*.txt", {}},
      {"a folder with \"/\"", u"./*.txt", {"a.txt", "b.TXT"}},
      {"\"/\" throughout", slashed + u"*.txt", {"a.txt", "b.TXT"}},
      {"the long-path form with \"/\"", u"//?/" + slashed + u"*.txt", {"a.txt", "b.TXT"}},
  };
  // b.TXT matches *.txt in each form, and a share on no server lists nothing instead of raising.
  for (const auto& c : cases) EXPECT_EQ(Listed(c.Source), c.Names) << c.Title;
  fs::current_path(before);
}

}  // namespace
