#include "platform/ShellOpen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Waits (without a deadline that depends on the machine's speed beyond a
// generous limit) until done() holds.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// One argument as the stand-in opener logs it.
std::string Logged(const fs::path& file) {
  std::string line = "[";
  line += file.string();
  line += "]\n";
  return line;
}

class ShellOpenTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  TScopedEnv Env;
  std::unique_ptr<TShellBackend> Shell = MakeDesktopShell();
  fs::path Opened = Dir / "xdg-open.log";

  void SetUp() override {
    // An opener that records its arguments, one a line, and exits as told.
    fs::create_directories(Dir / "bin");
    WriteBytes(Dir / "bin/xdg-open",
               "#!/bin/sh\n"
               "for a do printf '[%s]\\n' \"$a\" >> \"$OPENED_LOG\"; done\n"
               "exit \"${OPENER_EXIT:-0}\"\n");
    fs::permissions(Dir / "bin/xdg-open", fs::perms::owner_all);
    Env.Set("PATH", (Dir / "bin").string() + ":/usr/bin:/bin").Set("OPENED_LOG", Opened.string());
  }

  void MakeProgram(const fs::path& file, const std::string& text) {
    WriteBytes(file, text);
    fs::permissions(file, fs::perms::owner_all);
  }
};

TEST_F(ShellOpenTest, DocumentsGoToTheOpenerWhoseExitCodeDecides) {
  WriteBytes(Dir / "page one.htm", "<p>");
  struct TCase {
    const char* Exit;
    bool Success;
  };
  for (const TCase& c :
       {TCase{"0", true}, TCase{"1", false}, TCase{"2", false}, TCase{"3", false}, TCase{"4", false}}) {
    Env.Set("OPENER_EXIT", c.Exit);
    fs::remove(Opened);
    EXPECT_EQ(Shell->OpenDefault(Dir.U("page one.htm")) > ShellErrorLimit, c.Success) << c.Exit;
    EXPECT_EQ(ReadBytes(Opened), Logged(Dir / "page one.htm"));
  }
}

TEST_F(ShellOpenTest, AnOpenerThatKeepsRunningCountsAsStartedAndIsReapedLater) {
  // An opener that runs the viewer in the foreground: it tells its pid, then
  // runs until the test lets it go (or for 10 s, so that a launcher that
  // waits for it fails the test instead of hanging it).
  const fs::path marker = Dir / "viewing";
  const fs::path release = Dir / "release";
  WriteBytes(Dir / "bin/xdg-open",
             "#!/bin/sh\n"
             "echo $$ > \"" +
                 marker.string() + ".tmp\"; mv \"" + marker.string() + ".tmp\" \"" + marker.string() +
                 "\"\n"
                 "i=0; while [ ! -e \"" +
                 release.string() +
                 "\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                 "exit 1\n");
  WriteBytes(Dir / "page.htm", "<p>");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_GT(Shell->OpenDefault(Dir.U("page.htm")), ShellErrorLimit);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(3));
  ASSERT_TRUE(Eventually([&] { return fs::exists(marker); }));
  const std::string pid = ReadBytes(marker).substr(0, ReadBytes(marker).find('\n'));
  EXPECT_TRUE(fs::exists("/proc/" + pid));
  WriteBytes(release, "");
  // Once it ends nothing of it stays behind, not even a zombie.
  EXPECT_TRUE(Eventually([&] { return !fs::exists("/proc/" + pid); }));
}

TEST_F(ShellOpenTest, AnOpenerThatFailsAfterAMomentIsStillAFailure) {
  // No handler found after some looking around: well within the launcher's
  // patience, the exit code still decides.
  WriteBytes(Dir / "bin/xdg-open", "#!/bin/sh\nsleep 0.05\nexit 3\n");
  WriteBytes(Dir / "page.htm", "<p>");
  EXPECT_EQ(Shell->OpenDefault(Dir.U("page.htm")), ShellNoAssociation);
}

TEST_F(ShellOpenTest, ARelativeNameReachesTheOpenerAsAnAbsolutePath) {
  WriteBytes(Dir / "-x.htm", "<p>");
  const fs::path before = fs::current_path();
  fs::current_path(Dir.Path());
  const int code = Shell->OpenDefault(u"-x.htm");
  fs::current_path(before);
  EXPECT_GT(code, ShellErrorLimit);
  EXPECT_EQ(ReadBytes(Opened), Logged(Dir / "-x.htm"));
}

TEST_F(ShellOpenTest, FoldersAndDocumentsMarkedExecutableAreOpenedNotRun) {
  fs::create_directories(Dir / "folder");
  MakeProgram(Dir / "notes.txt", "just text, marked executable by its disk\n");
  EXPECT_GT(Shell->OpenDefault(Dir.U("folder")), ShellErrorLimit);
  EXPECT_GT(Shell->OpenDefault(Dir.U("notes.txt")), ShellErrorLimit);
  EXPECT_EQ(ReadBytes(Opened), Logged(Dir / "folder") + Logged(Dir / "notes.txt"));
}

TEST_F(ShellOpenTest, FailuresBeforeAnythingStarts) {
  EXPECT_EQ(Shell->OpenDefault(Dir.U("missing.htm")), ShellFileNotFound);
  EXPECT_EQ(Shell->OpenDefault(u""), ShellFileNotFound);
  MakeProgram(Dir / "broken", "#!/no/such/interpreter\n");
  EXPECT_LE(Shell->OpenDefault(Dir.U("broken")), ShellErrorLimit);
  EXPECT_FALSE(fs::exists(Opened));

  WriteBytes(Dir / "page.htm", "<p>");
  Env.Set("PATH", (Dir / "nothing here").string());
  EXPECT_LE(Shell->OpenDefault(Dir.U("page.htm")), ShellErrorLimit);
}

TEST_F(ShellOpenTest, AProgramIsStartedDirectlyAndReapedWithoutWaitingForIt) {
  const fs::path marker = Dir / "started";
  const fs::path release = Dir / "release";
  // It tells its pid and argument count, then runs until the test lets it go:
  // the call must come back while it still runs.
  MakeProgram(Dir / "my tool",
              "#!/bin/sh\n"
              "echo \"$$ $#\" > \"" +
                  marker.string() + ".tmp\"; mv \"" + marker.string() + ".tmp\" \"" + marker.string() +
                  "\"\n"
                  "while [ ! -e \"" +
                  release.string() + "\" ]; do sleep 0.01; done\n");
  EXPECT_GT(Shell->OpenDefault(Dir.U("my tool")), ShellErrorLimit);
  ASSERT_TRUE(Eventually([&] { return fs::exists(marker); }));
  const std::string said = ReadBytes(marker);
  const std::string pid = said.substr(0, said.find(' '));
  EXPECT_EQ(said.substr(said.find(' ')), " 0\n");
  EXPECT_TRUE(fs::exists("/proc/" + pid));
  WriteBytes(release, "");
  // Once it ends nothing of it stays behind, not even a zombie.
  EXPECT_TRUE(Eventually([&] { return !fs::exists("/proc/" + pid); }));
  EXPECT_FALSE(fs::exists(Opened));
}

}  // namespace
