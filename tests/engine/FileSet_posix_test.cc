// The file sets of POSIX systems: symbolic links, pipes and devices.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Errors.h"
#include "tests/engine/FileSetTest.h"

namespace fs = std::filesystem;

// A link back up the tree is not followed round the loop.
TEST_F(FileSetTest, RegressionLinkLoopIsNotFollowed) {
  Files({"t/a.txt", "t/sub/b.txt"});
  fs::create_directory_symlink(Work / "t", Work / "t/sub/up");
  fs::create_symlink(Work / "t/a.txt", Work / "t/link.txt");
  ConvertFiles(W("t"), W("t.html"));
  EXPECT_TRUE(fs::exists(Work / "t/a.html"));
  EXPECT_TRUE(fs::exists(Work / "t/sub/b.html"));
  EXPECT_TRUE(fs::exists(Work / "t/link.html"));
}

// A pipe with no writer would block a run for ever: pipes and devices in a
// listing are passed over, and one named alone is refused at once, never read.
TEST_F(FileSetTest, RegressionPipesAndDevicesAreNeverRead) {
  Files({"t/a.txt"});
  ASSERT_EQ(::mkfifo((Work / "t/p").c_str(), 0600), 0);
  ConvertFiles(W("t"), W("t.html"));
  ConvertFiles(W("t/*"), W("t/"));
  EXPECT_EQ(Tree(), (Paths{"t/", "t/a.txt", "t/a.html", "t/p"}));
  for (const char* named : {"t/p", "/dev/zero", "/dev/urandom"}) {
    const std::u16string source = named[0] == '/' ? U16(named) : W(named);
    try {
      ConvertFiles(source, W("out.html"));
      ADD_FAILURE() << named << " was read";
    } catch (const EFileOpenError& e) {
      EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(Work / "out.html"));
}
