// The converter program on Windows: paths as scripts and other shells
// write them, and the errors of a file another program holds open without
// sharing and of a file where a folder belongs.
#include <windows.h>

#include <algorithm>

#include "tests/app/ProgramEntryTest.h"

namespace fs = std::filesystem;

// One line on standard error: the program's name and the message; the
// error's kind, module and address are the box's only.
TEST_F(ProgramEntryTest, UnreadableFileEndsWithItsMessageAndExitCode1) {
  Files({"locked.txt"});
  // Listed, but held open here with no sharing, so the program cannot open it.
  const HANDLE held = ::CreateFileW((Work / "locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (std::vector<std::string> args : {std::vector<std::string>{"locked.txt"}, {"locked.txt", "out.html"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(HoldsInOrder(r.Err, {"Quorvel: Cannot open file \"", "\\work\\locked.txt\". ", "\n"})) << r.Err;
    EXPECT_EQ(r.Err.find("Exception"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Success"), std::string::npos);
    EXPECT_FALSE(Made("locked.html"));
  }
  ::CloseHandle(held);
}

TEST_F(ProgramEntryTest, UnwritablePageEndsWithFileCreationError) {
  Files({"a.txt", "plain"});
  // Typed with "/" or "\\", the message shows the full path the system's way.
  for (const bool typed : {false, true}) {
    Typed = typed;
    const TProgramResult r = Run({"a.txt", "plain/"});
    EXPECT_EQ(r.ExitCode, 1) << typed;
    EXPECT_TRUE(r.Err.starts_with("Quorvel: Cannot create file \"" + InWork("plain/a.html") + "\". ")) << r.Err;
    EXPECT_FALSE(Made("a.html")) << typed;
  }
}

// "/" between the levels, as scripts and other shells write paths, and the
// long-path forms: each lands where the same path written with "\\" does.
TEST_F(ProgramEntryTest, RegressionSlashAndLongPathFormsLandWhereBackslashesDo) {
  Typed = true;
  const std::string work = ToUtf8(Work.u16string());  // "X:\\...\\work"
  std::string slashed = work;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  const std::string longWork = "\\\\?\\" + work;
  ExpectConverts(
      {
          {"quoted pattern into a folder",
           {"in/*.txt", "out/"},
           {"out/a.html", "out/b.html"},
           {"out/c.html", "a.html"},
           ""},
          {"pattern into folders to make", {"in/*.txt", "new/deep/"}, {"new/deep/a.html", "new/deep/b.html"}, {}, ""},
          {"a name without extension", {"x.d/notes"}, {"x.d/notes.html"}, {"x.html"}, ""},
          {"a page's folder",
           {"notes.txt", "out/x.html"},
           {"out/notes.html"},
           {"notes.html", "out/x.html"},
           "quorvel: notes.txt converted to out/x.html\n"},
          {"a drive's path", {slashed + "/in/a.txt", slashed + "/out/"}, {"out/a.html"}, {"in/a.html", "a.html"}, ""},
          {"a folder tree", {"x.d/sub"}, {"x.d/sub/y.html"}, {"x.d/sub.html"}, ""},
          {"the long-path form", {longWork + "\\rel\\sub\\r.txt"}, {"rel/sub/r.html"}, {"rel/sub/r.htmlr.html"}, ""},
          {"the long-path form of a pattern",
           {longWork + "\\in\\*.txt", longWork + "\\new\\"},
           {"new/a.html", "new/b.html"},
           {"in/a.html"},
           ""},
          {"the long-path form into a page's folder",
           {longWork + "\\notes.txt", longWork + "\\out\\x.html"},
           {"out/notes.html"},
           {"notes.html", "out/x.html"},
           "quorvel: " + longWork + "\\notes.txt converted to " + longWork + "\\out\\x.html\n"},
          {"the long-path form with \"/\"",
           {"//?/" + slashed + "/rel/sub/r.txt"},
           {"rel/sub/r.html"},
           {"rel/sub/r.htmlr.html"},
           ""},
      },
      {"notes.txt", "in/a.txt", "in/b.txt", "in/c.md", "out/", "x.d/notes", "x.d/sub/y.txt", "rel/sub/r.txt"});
  // The page is a file, not a folder named after it.
  EXPECT_TRUE(std::filesystem::is_regular_file(Work / "rel/sub/r.html"));
}
