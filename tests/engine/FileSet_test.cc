#include "engine/FileSet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "common/Errors.h"
#include "engine/Config.h"
#include "engine/Quorvel.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"

namespace fs = std::filesystem;

namespace {

// A program folder with its settings, and a work folder for the files.
class FileSetTest : public ::testing::Test {
 protected:
  TTempDir Program, Work;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();

  void SetUp() override { Start(""); }
  void TearDown() override { Converter.reset(); }
  void Start(std::string_view options) {
    Converter.reset();
    WriteBytes(Program / "quorvel.Ini", "[Options]\n" + std::string(options));
    Converter = std::make_unique<TQuorvel>(Program.Dir());
  }
  void Files(std::initializer_list<const char*> names) { MakeTree(Work.Path(), names); }
  // Every file and folder below the work folder, folders ending with "/".
  std::set<std::string> Tree() {
    std::set<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(Work.Path()))
      all.insert(fs::relative(e.path(), Work.Path()).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
    return all;
  }
  std::u16string W(std::string_view name) { return Work.U(name); }
  std::string Title(std::string_view page) {
    const std::string text = ReadPage(Work / page);
    const size_t at = text.find("<TITLE>") + 7;
    return text.substr(at, text.find("</TITLE>") - at);
  }
};

using Paths = std::set<std::string>;

}  // namespace

TEST_F(FileSetTest, PatternIntoFolderCreatesItFirst) {
  Files({"in/a.txt", "in/b.txt", "in/c.md", "in/deep/d.txt", "in/sub.txt/e.txt"});
  ConvertFiles(W("in/*.txt"), W("out/"));
  EXPECT_EQ(Tree(), (Paths{"in/", "in/a.txt", "in/b.txt", "in/c.md", "in/deep/", "in/deep/d.txt", "in/sub.txt/",
                          "in/sub.txt/e.txt", "out/", "out/a.html", "out/b.html", "out/sub.txt/", "out/sub.txt/e.html"}));
  EXPECT_EQ(Title("out/a.html"), "text of in/a.txt");
}

TEST_F(FileSetTest, OnlyTheFolderPartOfTheDestinationCounts) {
  Files({"in/a.txt"});
  ConvertFiles(W("in/*.txt"), W("out"));  // makes "out" but writes beside it
  EXPECT_EQ(Tree(), (Paths{"in/", "in/a.txt", "out/", "a.html"}));
  // Without a wildcard no folder is made, so the write fails.
  EXPECT_THROW(ConvertFiles(W("in/a.txt"), W("x/b.html")), EFileCreateError);
  EXPECT_EQ(Tree(), (Paths{"in/", "in/a.txt", "out/", "a.html"}));
  Files({"x/"});
  ConvertFiles(W("in/a.txt"), W("x/b.html"));
  EXPECT_TRUE(fs::exists(Work / "x/a.html"));
}

TEST_F(FileSetTest, OneArgumentPatternWritesBesideSources) {
  Files({"in/a.txt"});
  ConvertFiles(W("in/*.txt"), W("in/*.html"));
  EXPECT_EQ(Tree(), (Paths{"in/", "in/a.txt", "in/a.html"}));
}

TEST_F(FileSetTest, FolderTreeConvertsEveryFileBesideItsSource) {
  Files({"docs/README", "docs/a.b.txt", "docs/.profile", "docs/sub/x.txt", "docs/empty/"});
  ConvertFiles(W("docs"), W("docs.html"));
  EXPECT_EQ(Tree(), (Paths{"docs/", "docs/README", "docs/README.html", "docs/a.b.txt", "docs/a.b.html",
                          "docs/.profile", "docs/.html", "docs/sub/", "docs/sub/x.txt", "docs/sub/x.html",
                          "docs/empty/"}));
}

TEST_F(FileSetTest, TreeIntoAnotherFolderMirrorsEveryFolder) {
  Files({"src/a.txt", "src/empty/", "src/s/t/u.txt"});
  ConvertFiles(W("src/*.*"), W("dst/"));
  for (const char* made : {"dst/a.html", "dst/empty/", "dst/s/t/u.html"}) EXPECT_TRUE(Tree().count(made)) << made;
}

TEST_F(FileSetTest, NothingMatchingConvertsNothingButMakesTheFolder) {
  ConvertFiles(W("in/*.txt"), W("out/"));
  EXPECT_EQ(Tree(), (Paths{"out/"}));
  ConvertFiles(W("none.txt"), W("none.html"));
  EXPECT_EQ(Tree(), (Paths{"out/"}));
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(FileSetTest, DoubleQuotesBecomeApostrophes) {
  Files({"it's.txt"});
  ConvertFiles(W("it\"s.txt"), W("it\"s.html"));
  EXPECT_TRUE(fs::exists(Work / "it's.html"));
}

TEST_F(FileSetTest, PromptAnswers) {
  Start("ConfirmFilename=1\n");
  Files({"in/a.txt", "in/b.txt", "in/c.txt", "web/"});
  Dialogs->SetNextAnswer(std::nullopt);                       // Cancel: converted as proposed
  Dialogs->SetNextAnswer("");                                 // empty: skipped
  Dialogs->SetNextAnswer(U8(W("web/")));                      // an existing folder: Base + ".html" in it
  ConvertFiles(W("in/*.txt"), W("out/"));
  ASSERT_EQ(Dialogs->Prompts.size(), 3u);
  EXPECT_EQ(Dialogs->Prompts[0].Caption, "Save HTML");
  EXPECT_EQ(Dialogs->Prompts[0].Prompt, "Enter name to save as");
  EXPECT_EQ(Dialogs->Prompts[0].Proposed, U8(W("out/a.html")));
  EXPECT_EQ(Dialogs->Prompts[1].Proposed, U8(W("out/b.html")));
  EXPECT_EQ(Dialogs->Prompts[2].Proposed, "c.html");  // the emptied name left no folder
  EXPECT_EQ(Tree(), (Paths{"in/", "in/a.txt", "in/b.txt", "in/c.txt", "out/", "out/a.html", "web/", "web/c.html"}));
}

TEST_F(FileSetTest, TypedFolderCarriesOverAndJoinsWithoutDelimiter) {
  Start("ConfirmFilename=1\n");
  Files({"in/a.txt", "in/b.txt", "web/"});
  Dialogs->SetNextAnswer(U8(W("web")));  // no final delimiter
  ConvertFiles(W("in/*.txt"), W("out/"));
  EXPECT_TRUE(fs::exists(Work / "weba.html"));
  EXPECT_EQ(Dialogs->Prompts.at(1).Proposed, U8(Work.Dir()) + "b.html");  // the folder part of the last name
}

TEST_F(FileSetTest, PromptNamingAFolderWithoutWildcardFailsTheSave) {
  Start("ConfirmFilename=1\n");
  Files({"a.txt", "web/"});
  Dialogs->SetNextAnswer(U8(W("web")));
  EXPECT_THROW(ConvertFiles(W("a.txt"), W("a.html")), EFileCreateError);
}

TEST_F(FileSetTest, ErrorEndsTheRunBeforeLaterFiles) {
  Files({"in/a.txt", "in/b.txt", "plain"});
  EXPECT_THROW(ConvertFiles(W("in/*.txt"), W("plain/")), EFileCreateError);
  EXPECT_EQ(ReadBytes(Work / "plain"), "text of plain");
}

// Converting a folder in place never writes a page over itself.
TEST_F(FileSetTest, RegressionPageIsNeverWrittenOverItself) {
  Files({"site/index.html", "site/notes.txt"});
  ConvertFiles(W("site"), W("site.html"));
  EXPECT_EQ(ReadBytes(Work / "site/index.html"), "text of site/index.html");
  EXPECT_TRUE(fs::exists(Work / "site/notes.html"));
}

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

// A destination inside the source tree is not converted into itself.
TEST_F(FileSetTest, RegressionDestinationInsideSourceIsNotEntered) {
  Files({"d/a.txt"});
  ConvertFiles(W("d/*.*"), W("d/out/"));
  EXPECT_EQ(Tree(), (Paths{"d/", "d/a.txt", "d/out/", "d/out/a.html"}));
}

// An earlier source of the same listing replaces a page with a new file, so
// the listing's identity of the page is stale: a second run over a folder
// must still not read its pages as sources.
TEST_F(FileSetTest, RegressionSecondRunDoesNotConvertPagesOfTheFirst) {
  Files({"d/README", "d/a.c", "d/b.bak", "d/.profile", "d/sub/x.txt"});
  ConvertFiles(W("d"), W("d.html"));
  const Paths first = Tree();
  ConvertFiles(W("d"), W("d.html"));
  ConvertFiles(W("d/*.*"), W("d/"));
  EXPECT_EQ(Tree(), first);
  for (const char* page : {"d/README.html", "d/a.html", "d/b.html", "d/.html", "d/sub/x.html"})
    EXPECT_EQ(Title(page).rfind("text of d/", 0), 0u) << page << ": " << Title(page);
}

// A page written in this run is never a source of the same run, even under
// a name whose own page would be another file.
TEST_F(FileSetTest, RegressionPageOfThisRunIsNoSourceWhateverItsName) {
  Start("ConfirmFilename=1\n");
  Files({"d/a.txt", "d/z.txt"});
  Dialogs->SetNextAnswer(U8(W("d/z.txt")));  // a.txt's page typed over z.txt
  ConvertFiles(W("d/*.*"), W("d/"));
  EXPECT_EQ(Dialogs->Prompts.size(), 1u);  // z.txt, now a page, is not offered
  EXPECT_EQ(Tree(), (Paths{"d/", "d/a.txt", "d/z.txt"}));
  EXPECT_EQ(Title("d/z.txt"), "text of d/a.txt");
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

// A temporary file that a killed run left behind is no source.
TEST_F(FileSetTest, RegressionLeftoverTemporaryIsNoSource) {
  Files({"d/a.txt", "d/.~a.html.Xy12Zq"});
  ConvertFiles(W("d"), W("d.html"));
  EXPECT_EQ(Tree(), (Paths{"d/", "d/a.txt", "d/a.html", "d/.~a.html.Xy12Zq"}));
}

TEST_F(FileSetTest, DeepTreeIsConvertedWhole) {
  std::string deep = "t";
  for (int level = 0; level < 200; ++level) deep += "/d";
  MakeTree(Work.Path(), {(deep + "/x.txt").c_str()});
  ConvertFiles(W("t/*.*"), W("out/"));
  EXPECT_TRUE(fs::exists(Work / ("out" + deep.substr(1) + "/x.html")));
}

TEST(DoubleToSingleQuotes, ReplacesEveryDoubleQuote) {
  EXPECT_EQ(DoubleToSingleQuotes(u"\"a\" \"b"), u"'a' 'b");
}
