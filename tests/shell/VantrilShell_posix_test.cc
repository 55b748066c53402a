// The context-menu verb where the classes root is a text file in the data
// folder, written beside the desktop's own menu entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/VantrilShell.h"
#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"

namespace {

namespace fs = std::filesystem;

const std::u16string Exe = u"/opt/Quorvel Tools/quorvel";
const std::u16string Verb = u"Quorvel";

ino_t InodeOf(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class VantrilShellPosixTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  TScopedEnv Env;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();
  fs::path Data = Dir / "data";
  fs::path Store = Data / "quorvel/classes-root.reg";

  void SetUp() override { Env.Set("XDG_DATA_HOME", Data.string()).Set("HOME", (Dir / "home").string()); }
};

TEST_F(VantrilShellPosixTest, AStoreThatCannotBeWrittenIsSkippedWithoutAWord) {
  fs::create_directories(Data);
  WriteBytes(Data / "quorvel", "a file where the store's folder belongs");
  EXPECT_FALSE(IsContextVerbRegistered(Exe, Verb));
  RegisterContextVerb(Exe, Verb);
  EXPECT_FALSE(IsContextVerbRegistered(Exe, Verb));
  EXPECT_EQ(ReadBytes(Data / "quorvel"), "a file where the store's folder belongs");
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(VantrilShellPosixTest, TheWriterTwiceWritesNothingTheSecondTime) {
  RegisterContextVerb(Exe, Verb);
  const std::vector<fs::path> files = {Store, Data / "applications/quorvel.desktop",
                                       Data / "kio/servicemenus/quorvel.desktop", Data / "nautilus/scripts/Quorvel",
                                       Data / "nemo/actions/quorvel.nemo_action"};
  std::vector<ino_t> before;
  for (const auto& f : files) {
    ASSERT_TRUE(fs::is_regular_file(f)) << f;
    before.push_back(InodeOf(f));
  }
  RegisterContextVerb(Exe, Verb);
  EXPECT_TRUE(IsContextVerbRegistered(Exe, Verb));
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(InodeOf(files[i]), before[i]) << files[i];
}

}  // namespace
