// Pages written by several workers: whatever their number, a file set ends
// as converting its files one by one leaves it, error and all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "tests/engine/FileSetTest.h"

namespace fs = std::filesystem;

namespace {

struct TSetCase {
  const char* Name;
  std::vector<std::string> Files;  // as MakeTree takes them
  const char* Source;
  const char* Destination;
  std::vector<std::pair<std::string, std::string>> Written = {};  // files with bytes of their own
};

const std::string kHandWritten = "<p>written by hand</p>";
const std::string kBinary("\x1F\x8B\x08\x00\x00", 5);

// Folders of many small files, so that pages are pending when the later
// ones are looked at.
std::vector<std::string> Many(const std::string& folder, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(folder + "/f" + std::to_string(100 + i) + ".txt");
  return names;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string LongBase(250, 'x');  // its page's name is longer than a name may be

const TSetCase kSetCases[] = {
    {"TwoSourcesOnePageInPlace", {"d/a.md", "d/a.txt", "d/b.txt", "d/sub/a.c", "d/sub/a.txt"}, "d", "d.html"},
    {"TwoSourcesOnePageElsewhere", {"d/a.md", "d/a.txt", "d/b.txt", "d/sub/a.c", "d/sub/a.txt"}, "d/*.*", "out/"},
    {"PageNamedAsALaterSource", {"d/b.c", "d/b.html", "d/c.txt", "d/c.html.txt"}, "d", "d.html"},
    {"EmptyTextKeepsItsOldPage", {"d/a.txt", "d/e.html", "d/f.txt"}, "d", "d.html"},
    {"FolderWherePageGoes", {"in/x.txt", "in/y.txt", "out/x.html/"}, "in/*.txt", "out/"},
    // x.a's page takes the name that the folder x.html would get.
    {"PageWhereALaterFolderGoes", {"in/x.a", "in/x.html/a.txt"}, "in/*.*", "out/"},
    {"FolderInTheWayMidway",
     Join({Many("d", 20), {"d/m.txt", "d/m.html/", "d/m.htmlm.html/"}, Many("d/n", 20), {"d/z.txt"}}), "d", "d.html"},
    {"NameTooLongMidway", Join({Many("d", 20), {"d/" + LongBase + ".c"}, Many("d/z", 20)}), "d", "d.html"},
    {"ManyFoldersIntoAnother", Join({Many("t/a", 40), Many("t/b", 40), Many("t/b/c", 10), Many("t/d", 40)}), "t",
     "out/"},
    {"ErrorInSecondFolder",
     Join({Many("t/a", 30), Many("t/b", 30), {"t/b/m.txt", "t/b/m.html/", "t/b/m.htmlm.html/"}, Many("t/c", 30)}),
     "t/*.*", "t/"},
    {"ForeignPagesAmongMany",
     Join({Many("d", 20), {"d/m.txt"}, Many("d/n", 20), {"d/z.txt"}}),
     "d",
     "d.html",
     {{"d/m.html", kHandWritten}, {"d/n/f110.html", kHandWritten}, {"d/z.html", kHandWritten}}},
    {"BinaryFilesAmongMany",
     Join({Many("d", 20), Many("d/n", 20)}),
     "d/*.*",
     "out/",
     {{"d/f105.txt", kBinary}, {"d/n/f119.txt", kBinary}, {"d/n/z.gz", kBinary}, {"out/n/f119.html", kHandWritten}}},
    {"DestinationInsideTheTree", Join({Many("s", 20), Many("s/a", 20), Many("s/b", 20)}), "s", "s/out/"},
    {"DestinationIsTheTree", Join({Many("s", 20), Many("s/a", 20)}), "s/*.*", "s/"},
};

void PrintTo(const TSetCase& c, std::ostream* os) { *os << c.Name; }

// A set and the settings of a page encoding.
class FileSetWorkersTest : public FileSetTest,
                           public ::testing::WithParamInterface<std::tuple<TSetCase, const char*>> {};

TEST_P(FileSetWorkersTest, SameTreeAndErrorAsOneByOne) {
  const auto& [c, encoding] = GetParam();
  Start(encoding);
  ExpectPooledAsOneByOne(
      [&] {
        for (const std::string& name : c.Files) MakeTree(Work.Path(), {name.c_str()});
        for (const auto& [name, bytes] : c.Written) {
          fs::create_directories((Work / name).parent_path());
          WriteBytes(Work / name, bytes);
        }
        // A text without lines writes no page; its old page stays.
        if (fs::is_directory(Work / "d")) WriteBytes(Work / "d/e.txt", "");
      },
      [&] {
        // Twice: the second run finds the pages of the first.
        Convert(c.Source, c.Destination);
        Convert(c.Source, c.Destination);
      });
}

INSTANTIATE_TEST_SUITE_P(Sets, FileSetWorkersTest,
                         ::testing::Combine(::testing::ValuesIn(kSetCases),
                                            ::testing::Values("", "PageEncoding=UTF-8\n")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (*std::get<1>(info.param) ? "InUtf8" : "");
                         });

}  // namespace

// What the one-by-one run leaves, checked on its own: the later source's
// page wins, and an error ends the run with every earlier page in place,
// no later one and no temporary left.
TEST_F(FileSetTest, PooledRunKeepsTheLaterSourcesPage) {
  SetPageWorkers(4);
  Files({"d/a.md", "d/a.txt"});
  ConvertFiles(W("d"), W("d.html"));
  EXPECT_EQ(Title("d/a.html"), "text of d/a.txt");
  EXPECT_EQ(Tree(), (Paths{"d/", "d/a.md", "d/a.txt", "d/a.html"}));
}

TEST_F(FileSetTest, PooledRunStopsAtTheFirstErrorInOrder) {
  SetPageWorkers(4);
  std::vector<std::string> names = Many("d", 30);
  for (const char* in : {"d/f115.html/", "d/f115.htmlf115.html/"}) names.push_back(in);  // in the way of f115's page
  for (const std::string& name : names) MakeTree(Work.Path(), {name.c_str()});
  try {
    ConvertFiles(W("d"), W("d.html"));
    ADD_FAILURE() << "no error";
  } catch (const EFileCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("f115.htmlf115.html"), std::string::npos) << e.what();
  }
  for (int i = 100; i < 130; ++i) {
    const std::string page = "d/f" + std::to_string(i) + ".html";
    if (i < 115) {
      EXPECT_TRUE(fs::is_regular_file(Work / page)) << page;
    } else if (i > 115) {
      EXPECT_FALSE(fs::exists(Work / page)) << page;
    }
  }
  for (const std::string& name : Tree()) EXPECT_EQ(name.find(".~"), std::string::npos) << name;
}
