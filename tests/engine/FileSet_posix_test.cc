// The file sets of POSIX systems: symbolic links, pipes and devices.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// A file set with symbolic links in it, for comparing the pooled run with
// the one-by-one run.
struct TLinkCase {
  const char* Name;
  std::vector<std::string> Files;                          // as MakeTree takes them
  std::vector<std::pair<std::string, std::string>> Links;  // link, what it holds
  const char* Source;
  const char* Destination;
};

void PrintTo(const TLinkCase& c, std::ostream* os) { *os << c.Name; }

const TLinkCase kLinkCases[] = {
    // z.txt leads to a's page once a.txt is converted: no source then.
    {"SourceLeadsToAnEarlierPage", {"d/a.txt", "d/b.txt"}, {{"d/z.txt", "a.html"}}, "d", "d.html"},
    // a's page is written through the link over z.html, which then is no
    // source, under either name (y.txt comes after a.txt's page is in place
    // for the folder b).
    {"PageLinkLeadsToALaterSource",
     {"d/a.txt", "d/b/c.txt", "d/z.html", "d/z.txt"},
     {{"d/a.html", "z.html"}, {"d/y.txt", "z.html"}},
     "d",
     "d.html"},
    // b's page is a link that leads to a's page once that is written.
    {"PageLinkLeadsToAnEarlierPage", {"in/a.txt", "in/b.txt", "out/"}, {{"out/b.html", "a.html"}}, "in/*.txt", "out/"},
    // c's page is c.txt under another name: skipped.
    {"PageLinkLeadsToItsSource", {"d/a.txt", "d/c.txt", "d/e.txt"}, {{"d/c.html", "c.txt"}}, "d", "d.html"},
    // A source that cannot be read ends the run there.
    {"UnreadableSourceMidway",
     {"d/f1.txt", "d/f2.txt", "d/f3.txt", "d/f4.txt", "d/n/f5.txt", "d/n/f6.txt", "d/o.txt"},
     {{"d/m.txt", "nowhere"}},
     "d",
     "d.html"},
};

class FileSetLinksTest : public FileSetTest, public ::testing::WithParamInterface<TLinkCase> {};

TEST_P(FileSetLinksTest, SameTreeAndErrorAsOneByOne) {
  const TLinkCase& c = GetParam();
  ExpectPooledAsOneByOne(
      [&] {
        for (const std::string& name : c.Files) MakeTree(Work.Path(), {name.c_str()});
        for (const auto& [link, target] : c.Links) {
          fs::create_directories((Work / link).parent_path());
          fs::create_symlink(target, Work / link);
        }
      },
      [&] { ConvertFiles(W(c.Source), W(c.Destination)); });
}

INSTANTIATE_TEST_SUITE_P(Links, FileSetLinksTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
