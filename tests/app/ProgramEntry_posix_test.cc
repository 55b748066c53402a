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

// "-" reads the text from a pipe and writes its page to standard output,
// the same bytes a file of that text gets; with -o, to that file.
TEST_F(ProgramEntryTest, StandardInputToStandardOutput) {
  const std::string text = "Title\nsee <https://example.org/x>.\n\tindented\n";
  WriteBytes(Work / "same.txt", text);
  ASSERT_EQ(Run({"same.txt"}).ExitCode, 0);
  const std::string page = ReadBytes(Work / "same.html");
  const TProgramResult out = Run({"-"}, text);
  EXPECT_EQ(out.ExitCode, 0) << out.Err;
  EXPECT_EQ(out.Err, "");
  EXPECT_EQ(out.Out, page);
  const TProgramResult file = Run({"-", "-o", "piped.html"}, text);
  EXPECT_EQ(file.ExitCode, 0) << file.Err;
  EXPECT_EQ(ReadBytes(Work / "piped.html"), page);
  const TProgramResult named = Run({"--output", "-", "same.txt"});
  EXPECT_EQ(named.Out, page);
  // A file of someone else's at -o's name is kept, as any page's name.
  WriteBytes(Work / "mine.html", "by hand");
  const TProgramResult kept = Run({"-", "-o", "mine.html"}, text);
  EXPECT_EQ(kept.ExitCode, 1);
  EXPECT_EQ(ReadBytes(Work / "mine.html"), "by hand");
}

// On a terminal a run over a folder or a pattern sums itself up; a run of
// one file, or a run whose standard error is no terminal, says nothing.
TEST_F(ProgramEntryTest, OnATerminalASetRunEndsWithASummary) {
  Files({"docs/a.txt", "docs/b.txt", "notes.txt"});
  WriteBytes(Work / "docs/c.gz", std::string("\x1F\x8B\0\0", 4));
  const TProgramResult set = RunProgramOnTerminal(Program, {"docs"}, Work, Root.Path(), "");
  EXPECT_EQ(set.ExitCode, 0);
  EXPECT_EQ(set.Out, "quorvel: 2 pages written, 1 passed over (binary)\r\n");
  const TProgramResult none = RunProgramOnTerminal(Program, {"*.md"}, Work, Root.Path(), "");
  EXPECT_EQ(none.Out, "quorvel: no file matches \"*.md\"\r\nquorvel: 0 pages written\r\n");
  const TProgramResult one = RunProgramOnTerminal(Program, {"notes.txt"}, Work, Root.Path(), "");
  EXPECT_EQ(one.Out, "");
  EXPECT_EQ(Run({"docs"}).Err, "");
}
