// The converter program run for real, as a user, a script or a file manager runs it.
#include "tests/app/ProgramEntryTest.h"

namespace fs = std::filesystem;

TEST_F(ProgramEntryTest, ConvertsByTheRulesOfItsArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<const char*> made, notMade;
    std::string err;
  };
  const Case cases[] = {
      {"one file", {"notes.txt"}, {"notes.html"}, {}, ""},
      {"pattern, no folder named after it", {"*.txt"}, {"notes.html", "b.html"}, {"*.html"}, ""},
      {"empty argument not counted", {"", "notes.txt"}, {"notes.html"}, {}, ""},
      {"second argument names a page", {"notes.txt", "out.html"}, {"notes.html"}, {"out.html"},
       "Success: notes.txt converted to out.html\n"},
      {"second argument a folder", {"notes.txt", "web/"}, {"web/notes.html"}, {"notes.html"}, ""},
      {"HTML file refused", {"page.html"}, {}, {"page.html.html"}, "Invalid File: Cannot convert HTML files.\n"},
      {"any name holding .htm refused", {"notes.htmlish.txt"}, {}, {"notes.htmlish.html"},
       "Invalid File: Cannot convert HTML files.\n"},
      {"refused with three arguments", {"x.htm", "a", "b"}, {}, {}, "Invalid File: Cannot convert HTML files.\n"},
      {"second argument tested first", {"a.htm", "b.htm"}, {"a.html"}, {}, "Success: a.htm converted to b.htm\n"},
      {"folder tree", {"docs"}, {"docs/README.html", "docs/sub/x.html"}, {"docs.html"}, ""},
      {"quoted pattern into a folder", {"in/*.txt", "out/"}, {"out/a.html", "out/b.html"}, {"out/c.html"}, ""},
      // Names outside any one code page reach the program unchanged.
      {"non-ASCII name", {"ñandú/café.txt"}, {"ñandú/café.html"}, {}, ""},
      {"pattern over non-ASCII names", {"ñandú/*.txt"}, {"ñandú/café.html", "ñandú/日本.html"},
       {"ñandú/λόγος/x.html"}, ""},
      {"folder tree of non-ASCII names", {"ñandú"}, {"ñandú/café.html", "ñandú/日本.html", "ñandú/λόγος/x.html"},
       {}, ""},
      {"Success names non-ASCII pages", {"ñandú/日本.txt", "λόγος.htm"}, {"日本.html"}, {},
       "Success: ñandú/日本.txt converted to λόγος.htm\n"},
      // A path with blanks is one argument, a folder's trailing delimiter included.
      {"path with blanks", {"my notes/a b.txt"}, {"my notes/a b.html"}, {}, ""},
      {"folder with blanks as destination", {"notes.txt", "my notes/"}, {"my notes/notes.html"}, {"notes.html"},
       ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(Work);
    Files({"notes.txt", "b.txt", "page.html", "notes.htmlish.txt", "x.htm", "a.htm", "web/", "docs/README",
           "docs/sub/x.txt", "in/a.txt", "in/b.txt", "in/c.md", "ñandú/café.txt", "ñandú/日本.txt",
           "ñandú/λόγος/x.txt", "my notes/a b.txt"});
    const TProgramResult r = Run(c.args);
    EXPECT_EQ(r.ExitCode, 0) << c.name;
    EXPECT_EQ(r.Err, Native(c.err)) << c.name;
    EXPECT_EQ(r.Out, "") << c.name;
    for (const char* m : c.made) EXPECT_TRUE(Made(m)) << c.name << ": " << m;
    for (const char* m : c.notMade) EXPECT_FALSE(Made(m)) << c.name << ": " << m;
  }
}

TEST_F(ProgramEntryTest, UsesItsOwnSettings) {
  Settings("FirstLineTitle=0\nUpperCaseTags=0\n");
  Files({"notes.txt"});
  ASSERT_EQ(Run({"notes.txt"}).ExitCode, 0);
  EXPECT_NE(ReadPage(Work / "notes.html").find("<html>\r\n"), std::string::npos);
}

TEST_F(ProgramEntryTest, NothingMatchingEndsQuietly) {
  const TProgramResult r = Run({"missing.txt"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
}

TEST_F(ProgramEntryTest, PromptWithoutTerminalConvertsUnderProposedName) {
  Settings("ConfirmFilename=1\n");
  Files({"a.txt"});
  const TProgramResult r = Run({"a.txt"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(Made("a.html"));
}
