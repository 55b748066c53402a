// The converter program run for real, as a user, a script or a file manager runs it.
#include "tests/app/ProgramEntryTest.h"

namespace fs = std::filesystem;

TEST_F(ProgramEntryTest, ConvertsByTheRulesOfItsArguments) {
  ExpectConverts(
      {
      {"one file", {"notes.txt"}, {"notes.html"}, {}, ""},
      {"pattern, no folder named after it", {"*.txt"}, {"notes.html", "b.html"}, {"*.html"}, ""},
      {"empty argument not counted", {"", "notes.txt"}, {"notes.html"}, {}, ""},
      {"second argument names a page", {"notes.txt", "out.html"}, {"notes.html"}, {"out.html"},
       "quorvel: notes.txt converted to out.html\n"},
      {"second argument a folder", {"notes.txt", "web/"}, {"web/notes.html"}, {"notes.html"}, ""},
      {"HTML file refused", {"page.html"}, {}, {"page.html.html"}, "quorvel: Cannot convert HTML files.\n"},
      {"any name holding .htm refused", {"notes.htmlish.txt"}, {}, {"notes.htmlish.html"},
       "quorvel: Cannot convert HTML files.\n"},
      {"refused with three arguments", {"x.htm", "a", "b"}, {}, {}, "quorvel: Cannot convert HTML files.\n"},
      {"second argument tested first", {"a.htm", "b.htm"}, {"a.html"}, {}, "quorvel: a.htm converted to b.htm\n"},
      {"folder tree", {"docs"}, {"docs/README.html", "docs/sub/x.html"}, {"docs.html"}, ""},
      {"quoted pattern into a folder", {"in/*.txt", "out/"}, {"out/a.html", "out/b.html"}, {"out/c.html"}, ""},
      // Names outside any one code page reach the program unchanged.
      {"non-ASCII name", {"ñandú/café.txt"}, {"ñandú/café.html"}, {}, ""},
      {"pattern over non-ASCII names", {"ñandú/*.txt"}, {"ñandú/café.html", "ñandú/日本.html"},
       {"ñandú/λόγος/x.html"}, ""},
      {"folder tree of non-ASCII names", {"ñandú"}, {"ñandú/café.html", "ñandú/日本.html", "ñandú/λόγος/x.html"},
       {}, ""},
      {"Success names non-ASCII pages", {"ñandú/日本.txt", "λόγος.htm"}, {"日本.html"}, {},
       "quorvel: ñandú/日本.txt converted to λόγος.htm\n"},
      // A path with blanks is one argument, a folder's trailing delimiter included.
      {"path with blanks", {"my notes/a b.txt"}, {"my notes/a b.html"}, {}, ""},
      {"folder with blanks as destination", {"notes.txt", "my notes/"}, {"my notes/notes.html"}, {"notes.html"},
       ""},
      },
      {"notes.txt", "b.txt", "page.html", "notes.htmlish.txt", "x.htm", "a.htm", "web/", "docs/README",
       "docs/sub/x.txt", "in/a.txt", "in/b.txt", "in/c.md", "ñandú/café.txt", "ñandú/日本.txt", "ñandú/λόγος/x.txt",
       "my notes/a b.txt"});
}

TEST_F(ProgramEntryTest, UsesItsOwnSettings) {
  Settings("FirstLineTitle=0\nUpperCaseTags=0\n");
  Files({"notes.txt"});
  ASSERT_EQ(Run({"notes.txt"}).ExitCode, 0);
  EXPECT_NE(ReadPage(Work / "notes.html").find("<html>\r\n"), std::string::npos);
}

// Switched by hand in the settings file, as --help says: the pages of a
// tree in UTF-8, and a rerun after switching back replaces them in UTF-16.
TEST_F(ProgramEntryTest, WritesUtf8PagesWhenTheSettingsSaySo) {
  Files({"docs/a.txt", "docs/sub/b.txt"});
  WriteBytes(Work / "docs/a.txt", "caf\xC3\xA9");
  Settings("PageEncoding=UTF-8\n");
  ASSERT_EQ(Run({"docs"}).ExitCode, 0);
  for (const char* page : {"docs/a.html", "docs/sub/b.html"})
    EXPECT_TRUE(ReadBytes(Work / page).starts_with("\xEF\xBB\xBF<HTML>\r\n")) << page;
  EXPECT_NE(ReadBytes(Work / "docs/a.html").find("<TITLE>caf\xC3\xA9</TITLE>"), std::string::npos);
  Settings("");
  const TProgramResult again = Run({"docs"});
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_NE(ReadPage(Work / "docs/a.html").find("<TITLE>caf\xC3\xA9</TITLE>"), std::string::npos);
}

TEST_F(ProgramEntryTest, ASourceThatNamesNothingIsAnErrorButAnEmptyPatternIsNot) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"missing file", {"missing.txt"}, 1},
      {"missing file into a page", {"missing.txt", "out.html"}, 1},  // and no "Success"
      {"missing file into a folder", {"missing.txt", "web/"}, 1},
      {"mistyped folder", {"dcos"}, 1},
      {"pattern matching nothing", {"*.md"}, 0},
      {"pattern matching nothing into a page", {"*.md", "out.htm"}, 0},
  };
  for (const auto& c : cases) {
    fs::remove_all(Work);
    Files({"notes.txt", "docs/a.txt", "web/"});
    const TProgramResult r = Run(c.args);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.name;
    if (c.exitCode) {
      EXPECT_TRUE(r.Err.starts_with(Said("quorvel: Cannot open file \""))) << c.name << r.Err;
      EXPECT_EQ(r.Err.find("Exception"), std::string::npos) << c.name << r.Err;
      EXPECT_NE(r.Err.find(InWork(c.args[0].c_str())), std::string::npos) << c.name << r.Err;
      EXPECT_EQ(r.Err.find("Success"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(r.Err.find("Cannot"), std::string::npos) << c.name << r.Err;
    }
  }
}

TEST_F(ProgramEntryTest, HelpAndVersionUnlessAFileHasThatName) {
  for (const char* option : {"--help", "-h"}) {
    const TProgramResult r = Run({option});
    EXPECT_EQ(r.ExitCode, 0) << option;
    EXPECT_EQ(r.Out.rfind("Usage: ", 0), 0u) << option << r.Out;
    EXPECT_NE(r.Out.find("quorvel.Ini"), std::string::npos) << option;
    EXPECT_NE(r.Out.find("PageEncoding=UTF-8"), std::string::npos) << option;
    EXPECT_EQ(r.Err, "") << option;
  }
  const TProgramResult version = Run({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, "2.001\n");

  Files({"--help"});
  const TProgramResult file = Run({"--help"});
  EXPECT_EQ(file.ExitCode, 0);
  EXPECT_EQ(file.Out, "");
  EXPECT_TRUE(Made("--help.html"));
}

// What a shell makes of an unquoted pattern: every matching name on its own.
TEST_F(ProgramEntryTest, NamesAShellExpandedAreEachConverted) {
  ExpectConverts(
      {
      {"three files", {"a.txt", "b.txt", "c.txt"}, {"a.html", "b.html", "c.html"}, {}, ""},
      {"files and a folder", {"a.txt", "b.txt", "docs"}, {"a.html", "b.html", "docs/x.html"}, {}, ""},
      {"a page among them is refused alone", {"a.txt", "b.txt", "page.html"}, {"a.html", "b.html"},
       {"page.html.html"}, "quorvel: Cannot convert HTML files.\n"},
      {"two files", {"a.txt", "b.txt"}, {"a.html", "b.html"}, {}, ""},
      {"a first page is still refused first", {"page.html", "a.txt", "b.txt"}, {}, {"a.html", "b.html"},
       "quorvel: Cannot convert HTML files.\n"},
      {"an existing folder without its delimiter", {"a.txt", "web"}, {"web/a.html"}, {"a.html"}, ""},
      },
      {"a.txt", "b.txt", "c.txt", "page.html", "docs/x.txt", "web/"});
  // Three arguments that are not all there still mean the window.
  fs::remove_all(Work);
  Files({"a.txt"});
  const TProgramResult r = Run({"a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("preferences window"), std::string::npos) << r.Err;
  EXPECT_FALSE(Made("a.html"));
}

TEST_F(ProgramEntryTest, PromptWithoutTerminalConvertsUnderProposedName) {
  Settings("ConfirmFilename=1\n");
  Files({"a.txt"});
  const TProgramResult r = Run({"a.txt"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(Made("a.html"));
}

// Tab completion types "docs/": every spelling of a folder converts its tree,
// as its plain name does; "." is the folder the user is in.
TEST_F(ProgramEntryTest, RegressionEverySpellingOfAFolderConvertsItsTree) {
  ExpectConverts(
      {
      {"final delimiter", {"docs/"}, {"docs/README.html", "docs/sub/x.html"}, {"docs/.html", "docs.html"}, ""},
      {"two final delimiters", {"docs//"}, {"docs/README.html", "docs/sub/x.html"}, {"docs/.html"}, ""},
      {"into a folder", {"docs/", "out/"}, {"out/docs/README.html", "out/docs/sub/x.html"}, {"docs/README.html"},
       ""},
      {"the current folder", {"."}, {"notes.html", "docs/README.html", "docs/sub/x.html"}, {".html"}, ""},
      {"the current folder, delimited", {"./"}, {"notes.html", "docs/sub/x.html"}, {".html"}, ""},
      {"a parent", {"docs/sub/.."}, {"docs/README.html", "docs/sub/x.html"}, {"notes.html", "docs/sub/.html"}, ""},
      {"a parent, delimited", {"docs/sub/../"}, {"docs/README.html", "docs/sub/x.html"}, {"notes.html"}, ""},
      },
      {"notes.txt", "docs/README", "docs/sub/x.txt"});
}

// A hand-written page beside its text is kept: the run goes on, says which
// files it kept, claims no success and ends with exit code 1; --force
// replaces them, unless a file of that name is meant.
TEST_F(ProgramEntryTest, RegressionAPageNotWrittenByQuorvelIsKept) {
  Files({"notes.txt", "a.txt", "docs/guide.txt", "docs/b.txt"});
  WriteBytes(Work / "notes.html", "by hand");
  WriteBytes(Work / "docs/guide.html", "by hand");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"notes.txt", "out.html"}, {"docs"}, {"a.txt", "notes.txt", "docs"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1) << args[0];
    EXPECT_TRUE(r.Err.starts_with(Said("quorvel: kept "))) << r.Err;
    EXPECT_NE(r.Err.find(": not written by Quorvel (--force replaces it)\n"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Success"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadBytes(Work / "notes.html"), "by hand");
    EXPECT_EQ(ReadBytes(Work / "docs/guide.html"), "by hand");
  }
  EXPECT_TRUE(Made("a.html"));
  EXPECT_TRUE(Made("docs/b.html"));
  const TProgramResult all = Run({"a.txt", "notes.txt", "docs"});
  EXPECT_EQ(all.Err, Said("quorvel: kept " + InWork("notes.html") + ": not written by Quorvel (--force replaces it)\n" +
                          "quorvel: kept " + InWork("docs/guide.html") +
                          ": not written by Quorvel (--force replaces it)\n"));

  const TProgramResult forced = Run({"--force", "docs", "notes.txt"});
  EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
  EXPECT_EQ(forced.Err, "");
  EXPECT_NE(ReadPage(Work / "notes.html").find("text of notes.txt"), std::string::npos);
  EXPECT_NE(ReadPage(Work / "docs/guide.html").find("text of docs/guide.txt"), std::string::npos);

  Files({"--force"});
  EXPECT_EQ(Run({"--force"}).ExitCode, 0);
  EXPECT_TRUE(Made("--force.html"));
}
