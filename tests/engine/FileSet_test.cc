#include "engine/FileSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/Errors.h"
#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "tests/engine/FileSetTest.h"

namespace fs = std::filesystem;

TEST_F(FileSetTest, PatternIntoFolderCreatesItFirst) {
  Files({"in/a.txt", "in/b.txt", "in/c.md", "in/deep/d.txt", "in/sub.txt/e.txt"});
  ConvertFiles(W("in/*.txt"), W("out/"));
  EXPECT_EQ(Tree(),
            (Paths{"in/", "in/a.txt", "in/b.txt", "in/c.md", "in/deep/", "in/deep/d.txt", "in/sub.txt/",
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
  EXPECT_EQ(Tree(), (Paths{"docs/", "docs/README", "docs/README.html", "docs/a.b.txt", "docs/a.b.html", "docs/.profile",
                           "docs/.html", "docs/sub/", "docs/sub/x.txt", "docs/sub/x.html", "docs/empty/"}));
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

TEST_F(FileSetTest, DoubleQuotesAreKeptWhereNamesMayHoldThemAndAreApostrophesElsewhere) {
  if (NamesMayHoldQuotes) {
    Files({"it\"s.txt", "it's.txt", "a\"b/x.txt"});
    ConvertFiles(W("it\"s.txt"), W("it\"s.html"));
    ConvertFiles(W("a\"b"), W("a\"b.html"));
    EXPECT_TRUE(fs::exists(Work / "it\"s.html"));
    EXPECT_FALSE(fs::exists(Work / "it's.html"));
    EXPECT_TRUE(fs::exists(Work / "a\"b/x.html")) << "a folder with a quote in its name";
  } else {
    Files({"it's.txt"});
    ConvertFiles(W("it\"s.txt"), W("it\"s.html"));
    EXPECT_TRUE(fs::exists(Work / "it's.html"));
  }
}

// An emptied name was looked at as the current folder, and the page went
// there as Base + ".html".
TEST_F(FileSetTest, RegressionAnEmptyAnswerWritesNoPageInTheCurrentFolder) {
  Start("ConfirmFilename=1\n");
  Files({"in/a.txt", "here/"});
  Dialogs->SetNextAnswer("");
  struct TInFolder {
    fs::path Before = fs::current_path();
    explicit TInFolder(const fs::path& dir) { fs::current_path(dir); }
    ~TInFolder() { fs::current_path(Before); }
  };
  {
    const TInFolder here(Work.Path() / "here");
    ConvertFiles(W("in/*.txt"), W("out/"));
  }
  EXPECT_TRUE(fs::is_empty(Work.Path() / "here"));
  EXPECT_EQ(Dialogs->Prompts.size(), 1u);
}

TEST_F(FileSetTest, PromptAnswers) {
  Start("ConfirmFilename=1\n");
  Files({"in/a.txt", "in/b.txt", "in/c.txt", "web/"});
  Dialogs->SetNextAnswer(std::nullopt);   // Cancel: converted as proposed
  Dialogs->SetNextAnswer("");             // empty: skipped
  Dialogs->SetNextAnswer(U8(W("web/")));  // an existing folder: Base + ".html" in it
  ConvertFiles(W("in/*.txt"), W("out/"));
  ASSERT_EQ(Dialogs->Prompts.size(), 3u);
  EXPECT_EQ(Dialogs->Prompts[0].Caption, "Save HTML");
  EXPECT_EQ(Dialogs->Prompts[0].Prompt, "Enter name to save as");
  EXPECT_EQ(Dialogs->Prompts[0].Proposed, U8(W("out/a.html")));
  EXPECT_EQ(Dialogs->Prompts[1].Proposed, U8(W("out/b.html")));
  EXPECT_EQ(Dialogs->Prompts[2].Proposed, "c.html");  // the emptied name left no folder
  EXPECT_EQ(Tree(), (Paths{"in/", "in/a.txt", "in/b.txt", "in/c.txt", "out/", "out/a.html", "web/", "web/c.html"}));
}

// The levels added to a path typed with "/" (as scripts write paths on
// Windows too) go on with "/", so the names proposed read as typed.
TEST_F(FileSetTest, NamesProposedGoOnInTheDelimiterTyped) {
  Start("ConfirmFilename=1\n");
  Files({"docs/a.txt", "docs/sub/b.txt"});
  std::u16string docs = W("docs");
  std::replace(docs.begin(), docs.end(), u'\\', u'/');
  ConvertFiles(docs, docs + u".html");
  ASSERT_EQ(Dialogs->Prompts.size(), 2u);
  EXPECT_EQ(Dialogs->Prompts[0].Proposed, U8(docs) + "/a.html");
  EXPECT_EQ(Dialogs->Prompts[1].Proposed, U8(docs) + "/sub/b.html");
  EXPECT_EQ(Tree(), (Paths{"docs/", "docs/a.txt", "docs/a.html", "docs/sub/", "docs/sub/b.txt", "docs/sub/b.html"}));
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
  Dialogs->SetNextAnswer(U8(W("d/z.txt")));  // a.txt's page typed over z.txt, replaced by force
  Force = true;
  Convert("d/*.*", "d/");
  EXPECT_EQ(Dialogs->Prompts.size(), 1u);  // z.txt, now a page, is not offered
  EXPECT_EQ(Tree(), (Paths{"d/", "d/a.txt", "d/z.txt"}));
  EXPECT_EQ(Title("d/z.txt"), "text of d/a.txt");
}

// A temporary file that a killed run left behind is no source (a run that
// makes hidden files of its own in the folder removes it).
TEST_F(FileSetTest, RegressionLeftoverTemporaryIsNoSource) {
  Files({"d/a.txt", "d/.~a.html.Xy12Zq"});
  ConvertFiles(W("d"), W("d.html"));
  Paths tree = Tree();
  tree.erase("d/.~a.html.Xy12Zq");
  EXPECT_EQ(tree, (Paths{"d/", "d/a.txt", "d/a.html"}));
}

TEST_F(FileSetTest, DeepTreeIsConvertedWhole) {
  std::string deep = "t";
  for (int level = 0; level < 200; ++level) deep += "/d";
  MakeTree(Work.Path(), {(deep + "/x.txt").c_str()});
  ConvertFiles(W("t/*.*"), W("out/"));
  EXPECT_TRUE(fs::exists(Work / ("out" + deep.substr(1) + "/x.html")));
}

TEST(DoubleToSingleQuotes, ReplacesEveryDoubleQuote) { EXPECT_EQ(DoubleToSingleQuotes(u"\"a\" \"b"), u"'a' 'b"); }

// A folder of documentation with a hand-written page beside a text of the
// same name: the page is kept, and the rest of the run goes on.
TEST_F(FileSetTest, RegressionHandWrittenPageIsKept) {
  Files({"d/guide.txt", "d/notes.txt", "d/sub/x.txt"});
  WriteBytes(Work / "d/guide.html", "<p>written by hand</p>");
  Convert("d", "d.html");
  EXPECT_EQ(ReadBytes(Work / "d/guide.html"), "<p>written by hand</p>");
  EXPECT_EQ(Kept.Pages, std::vector<std::string>{"d/guide.html"});
  EXPECT_EQ(Title("d/notes.html"), "text of d/notes.txt");
  EXPECT_EQ(Title("d/sub/x.html"), "text of d/sub/x.txt");
  // A run again replaces its own pages and keeps the other one again.
  WriteBytes(Work / "d/notes.txt", "changed");
  Convert("d/guide.txt", "d/guide.html");
  Convert("d", "d.html");
  EXPECT_EQ(Title("d/notes.html"), "changed");
  EXPECT_EQ(Kept.Pages, (std::vector<std::string>{"d/guide.html", "d/guide.html", "d/guide.html"}));
  EXPECT_EQ(ReadBytes(Work / "d/guide.html"), "<p>written by hand</p>");
  // Forced, it is replaced.
  Force = true;
  Convert("d", "d.html");
  EXPECT_EQ(Title("d/guide.html"), "text of d/guide.txt");
}

// A page is replaced only where the file at its name begins as Quorvel's
// pages do, with a UTF-16 LE or a UTF-8 mark.
TEST_F(FileSetTest, ReplacesOnlyAFileThatBeginsWithAMark) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Replaced;
  };
  const Case cases[] = {
      {"UTF-16 LE page", std::string("\xFF\xFE<\0H\0", 6), true},
      {"UTF-8 page", "\xEF\xBB\xBF<HTML>", true},
      {"UTF-16 BE text", std::string("\xFE\xFF\0<", 4), false},
      {"page without a mark", "<HTML><BODY>by hand", false},
      {"empty file", "", false},
      {"a mark's first byte only", "\xFF", false},
  };
  for (const Case& c : cases) {
    Kept.Clear();
    Files({"a.txt"});
    WriteBytes(Work / "a.html", c.Bytes);
    Convert("a.txt", "a.html");
    if (c.Replaced) {
      EXPECT_EQ(Title("a.html"), "text of a.txt") << c.Name;
      EXPECT_TRUE(Kept.Pages.empty()) << c.Name;
    } else {
      EXPECT_EQ(ReadBytes(Work / "a.html"), c.Bytes) << c.Name;
      EXPECT_EQ(Kept.Pages, std::vector<std::string>{"a.html"}) << c.Name;
    }
  }
}

// Pages in either encoding are Quorvel's own: a run replaces them whichever
// encoding it writes.
TEST_F(FileSetTest, PagesOfEitherEncodingAreReplacedOnARerun) {
  Files({"d/a.txt", "d/sub/b.txt"});
  const char* const encodings[] = {"PageEncoding=UTF-8\n", "", "PageEncoding=UTF-8\n"};
  for (size_t run = 0; run < std::size(encodings); ++run) {
    SCOPED_TRACE(run);
    Start(encodings[run]);
    const std::string text = "text \xC3\xA9 " + std::to_string(run);
    WriteBytes(Work / "d/a.txt", text);
    Convert("d", "d.html");
    EXPECT_TRUE(Kept.Pages.empty());
    const std::string page = ReadBytes(Work / "d/a.html");
    EXPECT_EQ(page.starts_with("\xEF\xBB\xBF"), run != 1);
    EXPECT_NE(U8(PageText(page)).find("<TITLE>" + text + "</TITLE>"), std::string::npos);
    EXPECT_EQ(Tree(), (Paths{"d/", "d/a.txt", "d/a.html", "d/sub/", "d/sub/b.txt", "d/sub/b.html"}));
  }
}

// Compressed changelogs in a tree of documentation get no page of
// gibberish; a text in UTF-16, whose NULs are characters, still does.
TEST_F(FileSetTest, RegressionBinaryFilesInASetArePassedOver) {
  Files({"d/a.txt"});
  const std::string gzip("\x1F\x8B\x08\x00\x00\x00", 6);
  WriteBytes(Work / "d/changelog.gz", gzip);
  WriteBytes(Work / "d/logo.png", gzip);
  WriteBytes(Work / "d/logo.html", "by hand");  // no text to keep it from: nothing is said
  WriteBytes(Work / "d/wide.txt", std::string("\xFF\xFEw\0i\0d\0e\0", 10));
  WriteBytes(Work / "d/late.log", std::string(8000, 'x') + std::string(1, '\0'));  // a NUL after 8,000 bytes
  Convert("d", "d.html");
  Convert("d/*.gz", "d/");
  EXPECT_EQ(Tree(), (Paths{"d/", "d/a.txt", "d/a.html", "d/changelog.gz", "d/logo.png", "d/logo.html", "d/wide.txt",
                           "d/wide.html", "d/late.log", "d/late.html"}));
  EXPECT_TRUE(Kept.Pages.empty());
  // Nor is a name asked for.
  Start("ConfirmFilename=1\n");
  Convert("d/*.gz", "d/");
  EXPECT_TRUE(Dialogs->Prompts.empty());
  // Named on its own, it is converted whatever it holds.
  Convert("d/changelog.gz", "d/changelog.html");
  EXPECT_TRUE(fs::exists(Work / "d/changelog.html"));
  EXPECT_TRUE(Kept.Pages.empty());
}

// A tree converted into a folder inside itself: the pages' folders are no
// sources of the run, so no page of a page is made, however often it runs.
TEST_F(FileSetTest, RegressionDestinationInsideTheTreeIsNotNested) {
  const Paths texts{"s/", "s/a.txt", "s/sub/", "s/sub/b.txt"};
  const struct {
    const char* Source;
    const char* Destination;
    Paths Pages;
  } cases[] = {
      {"s", "s/out/", {"s/out/", "s/out/s/", "s/out/s/a.html", "s/out/s/sub/", "s/out/s/sub/b.html"}},
      {"s", "s/", {"s/s/", "s/s/a.html", "s/s/sub/", "s/s/sub/b.html"}},
      // The second run finds "out" made already, a source like any other
      // folder but for "deep", which it holds.
      {"s/*.*",
       "s/out/deep/",
       {"s/out/", "s/out/deep/", "s/out/deep/a.html", "s/out/deep/sub/", "s/out/deep/sub/b.html", "s/out/deep/out/"}},
      // The folder the pages go into is no source, even one with texts.
      {"s/*.*", "s/sub/", {"s/sub/a.html"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(Work / "s");
    Files({"s/a.txt", "s/sub/b.txt"});
    Convert(c.Source, c.Destination);
    Convert(c.Source, c.Destination);
    Paths expected = texts;
    expected.insert(c.Pages.begin(), c.Pages.end());
    EXPECT_EQ(Tree(), expected) << c.Source << " into " << c.Destination;
  }
}

// Tab completion types "docs/"; "." is the folder one is in. Each spelling
// of a folder names that folder, as its plain name does.
TEST(FolderSourceAsNamed, EverySpellingOfAFolderIsItsName) {
  TTempDir work;
  MakeTree(work.Path(), {"docs/sub/x.txt", "notes.txt"});
  const std::u16string docs = work.U("docs"), resolvedDocs = ResolvedPath(docs);
  const std::u16string d(1, PathDelim);
  const struct {
    std::u16string Given, Named;
  } cases[] = {
      {docs + d, docs},
      {docs + d + d, docs},
      {docs, docs},
      {docs + d + u".", resolvedDocs},
      {docs + d + u"." + d, resolvedDocs},
      {docs + d + u"sub" + d + u"..", resolvedDocs},
      {docs + d + u"sub" + d + u".." + d, resolvedDocs},
      {work.U("notes.txt"), work.U("notes.txt")},      // a file is as it is
      {work.U("missing") + d, work.U("missing") + d},  // and so is what names nothing
      {work.U("*") + d, work.U("*") + d},              // and a pattern
  };
  for (const auto& c : cases) EXPECT_EQ(U8(FolderSourceAsNamed(c.Given)), U8(c.Named)) << U8(c.Given);
  const std::u16string root = ResolvedPath(work.U("docs")).substr(0, RootLength(resolvedDocs));
  EXPECT_EQ(U8(FolderSourceAsNamed(root)), U8(root));
}
