// The converter program run for real, as a user, a script or a file manager runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "tests/ProgramRun.h"
#include "tests/TempDir.h"

namespace fs = std::filesystem;

namespace {

class ProgramEntryTest : public ::testing::Test {
 protected:
  TTempDir Root;
  fs::path Program = InstallProgram(QUORVEL_EXE, Root / "prog", "quorvel");
  fs::path Work = Root / "work";

  void SetUp() override { fs::create_directories(Work); }
  void Settings(std::string_view options) { WriteBytes(Root / "prog/quorvel.Ini", "[Options]\n" + std::string(options)); }
  void Files(std::initializer_list<const char*> names) { MakeTree(Work, names); }
  TProgramResult Run(std::vector<std::string> args) { return RunProgramFile(Program, args, Work, Root.Path()); }
  bool Made(const char* name) { return fs::exists(Work / name); }
};

}  // namespace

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
      {"upper-case HTML is converted", {"PAGE.HTML"}, {"PAGE.html"}, {}, ""},
      {"second argument tested first", {"a.htm", "b.htm"}, {"a.html"}, {}, "Success: a.htm converted to b.htm\n"},
      {"folder tree", {"docs"}, {"docs/README.html", "docs/sub/x.html"}, {"docs.html"}, ""},
      {"quoted pattern into a folder", {"in/*.txt", "out/"}, {"out/a.html", "out/b.html"}, {"out/c.html"}, ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(Work);
    Files({"notes.txt", "b.txt", "page.html", "notes.htmlish.txt", "x.htm", "PAGE.HTML", "a.htm", "web/",
           "docs/README", "docs/sub/x.txt", "in/a.txt", "in/b.txt", "in/c.md"});
    const TProgramResult r = Run(c.args);
    EXPECT_EQ(r.ExitCode, 0) << c.name;
    EXPECT_EQ(r.Err, c.err) << c.name;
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

TEST_F(ProgramEntryTest, UnreadableFileEndsWithApplicationErrorAndExitCode1) {
  fs::create_symlink(Work / "gone", Work / "missing.txt");  // listed, but cannot be opened
  for (std::vector<std::string> args : {std::vector<std::string>{"missing.txt"}, {"missing.txt", "out.html"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(std::regex_match(r.Err, std::regex("Application Error: Exception EFileOpenError in module quorvel at "
                                                   "0x[0-9a-f]+\\.\nCannot open file \".*/work/missing.txt\"\\. "
                                                   "No such file or directory\n")))
        << r.Err;
    EXPECT_EQ(r.Err.find("Success"), std::string::npos);
  }
}

TEST_F(ProgramEntryTest, UnwritablePageEndsWithFileCreationError) {
  Files({"a.txt", "plain"});
  const TProgramResult r = Run({"a.txt", "plain/"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("EFileCreateError"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Cannot create file \"" + (Work / "plain/a.html").string() + "\". Not a directory"),
            std::string::npos)
      << r.Err;
}

TEST_F(ProgramEntryTest, PromptWithoutTerminalConvertsUnderProposedName) {
  Settings("ConfirmFilename=1\n");
  Files({"a.txt"});
  const TProgramResult r = Run({"a.txt"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(Made("a.html"));
}

TEST_F(ProgramEntryTest, PromptOnTerminalKeepsSkipsAndCancels) {
  Settings("ConfirmFilename=1\n");
  Files({"in/a.txt", "in/b.txt", "in/c.txt"});
  // Enter keeps the proposal, "-" skips the file, end of input cancels (converted as proposed).
  const TProgramResult r = RunProgramOnTerminal(Program, {"in/*.txt", "out/"}, Work, Root.Path(), "\n-\n\x04");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_NE(r.Out.find("Enter name to save as [out/a.html]"), std::string::npos) << r.Out;
  EXPECT_TRUE(Made("out/a.html"));
  EXPECT_FALSE(Made("out/b.html"));
  EXPECT_TRUE(Made("c.html"));  // the emptied name left the current folder as destination
}
