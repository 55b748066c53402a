// The converter program's cases that need POSIX files: a dangling symbolic
// link, a file where a folder belongs, case-sensitive names and a terminal.

#include "tests/app/ProgramEntryTest.h"

namespace fs = std::filesystem;

TEST_F(ProgramEntryTest, UpperCaseHtmlIsConverted) {
  Files({"PAGE.HTML"});
  const TProgramResult r = Run({"PAGE.HTML"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(Made("PAGE.html"));
}

// One line, GNU style: the program's name and the message, no exception
// kind, module or address that would differ from run to run.
TEST_F(ProgramEntryTest, UnreadableFileEndsWithItsMessageAndExitCode1) {
  fs::create_symlink(Work / "gone", Work / "missing.txt");  // listed, but cannot be opened
  for (std::vector<std::string> args : {std::vector<std::string>{"missing.txt"}, {"missing.txt", "out.html"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "quorvel: Cannot open file \"" + InWork("missing.txt") + "\". No such file or directory\n");
    EXPECT_EQ(r.Err.find("Success"), std::string::npos);
  }
}

TEST_F(ProgramEntryTest, UnwritablePageEndsWithFileCreationError) {
  Files({"a.txt", "plain"});
  const TProgramResult r = Run({"a.txt", "plain/"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "quorvel: Cannot create file \"" + (Work / "plain/a.html").string() + "\". Not a directory\n");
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
