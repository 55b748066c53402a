// The registrar as a user runs it on POSIX: the real program, copied into a
// folder of its own, with its own data folder for the desktop's entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "shell/DesktopEntries.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"
#include "tests/ProgramRun.h"
#include "tests/ScopedEnv.h"
#include "tests/SpawnWait.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

ino_t InodeOf(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

class VerbsmithTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  fs::path Data = Dir / "data";
  fs::path Store = Data / "quorvel/classes-root.reg";
  fs::path Folder = Dir / "Tools & \"Co\" 2";  // no converter there
  fs::path Registrar = Folder / "verbsmith";
  fs::path Err = Dir / "stderr.txt";

  void SetUp() override {
    fs::create_directories(Folder);
    fs::copy_file(BuiltProgram(RegistrarFileName), Registrar);
  }

  int Run(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {Registrar.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return SpawnAndWait(argv,
                        {{"XDG_DATA_HOME", Data.string()},
                         {"HOME", (Dir / "home").string()},
                         {"DISPLAY", ""},
                         {"WAYLAND_DISPLAY", ""},
                         {"QT_QPA_PLATFORM", ""}},
                        Err.string())
        .ExitCode;
  }

  bool Registered(const fs::path& converter) {
    TScopedEnv env;
    env.Set("XDG_DATA_HOME", Data.string());
    return IsContextVerbRegistered(U16(converter.string()), u"Quorvel");
  }
};

TEST_F(VerbsmithTest, RegistersTheConverterBesideItOnceAndIgnoresItsArguments) {
  ASSERT_EQ(Run({"--remove", "/etc/passwd"}), 0) << ReadBytes(Err);
  EXPECT_EQ(ReadBytes(Err), "");
  EXPECT_TRUE(Registered(Folder / "quorvel"));
  EXPECT_FALSE(Registered(BuiltProgram(RegistrarFileName).parent_path() / "quorvel"));
  EXPECT_NE(ReadBytes(Data / "applications/quorvel.desktop")
                .find("Exec=" + DesktopExecArgument(U16((Folder / "quorvel").string())) + " %f\n"),
            std::string::npos);

  const std::vector<fs::path> files = {Store, Data / "applications/quorvel.desktop",
                                       Data / "kio/servicemenus/quorvel.desktop", Data / "nautilus/scripts/Quorvel",
                                       Data / "nemo/actions/quorvel.nemo_action"};
  std::vector<ino_t> before;
  for (const auto& f : files) before.push_back(InodeOf(f));
  ASSERT_EQ(Run(), 0) << ReadBytes(Err);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(InodeOf(files[i]), before[i]) << files[i];
}

TEST_F(VerbsmithTest, ABadValueInTheFileEntryStopsItBeforeTheFolderEntry) {
  {
    TRegistry reg(U16(Store.string()));
    ASSERT_TRUE(reg.OpenKey(u"\\*\\shell\\Quorvel\\command", true));
    reg.WriteInteger(u"", 7);
    ASSERT_TRUE(reg.OpenKey(u"\\Directory\\shell\\Quorvel\\command", true));
    reg.WriteString(u"", u"/usr/bin/other %1");
  }
  const std::string before = ReadBytes(Store);
  EXPECT_EQ(Run(), 1);
  const std::string err = ReadBytes(Err);
  EXPECT_NE(err.find("Application Error"), std::string::npos) << err;
  EXPECT_NE(err.find("Invalid data type for ''"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(Store), before);
  EXPECT_FALSE(fs::exists(Data / "applications/quorvel.desktop"));
}

TEST_F(VerbsmithTest, AStoreItCannotWriteIsSkippedSilently) {
  fs::create_directories(Data);
  WriteBytes(Data / "quorvel", "a file where the store's folder belongs");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadBytes(Err), "");
  EXPECT_EQ(ReadBytes(Data / "quorvel"), "a file where the store's folder belongs");
}

}  // namespace
