// The converter program's errors on Windows: a file another program holds
// open without sharing, and a file where a folder belongs.
#include <windows.h>


#include "tests/app/ProgramEntryTest.h"

namespace fs = std::filesystem;

TEST_F(ProgramEntryTest, UnreadableFileEndsWithApplicationErrorAndExitCode1) {
  Files({"locked.txt"});
  // Listed, but held open here with no sharing, so the program cannot open it.
  const HANDLE held = ::CreateFileW((Work / "locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (std::vector<std::string> args : {std::vector<std::string>{"locked.txt"}, {"locked.txt", "out.html"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(HoldsInOrder(r.Err, {"Application Error: Exception EFileOpenError in module Quorvel.exe at ",
                                     ".\nCannot open file \"", "\\work\\locked.txt\". ", "\n"}))
        << r.Err;
    EXPECT_EQ(r.Err.find("Success"), std::string::npos);
    EXPECT_FALSE(Made("locked.html"));
  }
  ::CloseHandle(held);
}

TEST_F(ProgramEntryTest, UnwritablePageEndsWithFileCreationError) {
  Files({"a.txt", "plain"});
  const TProgramResult r = Run({"a.txt", "plain/"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("EFileCreateError"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Cannot create file \"" + InWork("plain/a.html") + "\". "), std::string::npos) << r.Err;
}
