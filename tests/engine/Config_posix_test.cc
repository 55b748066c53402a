// Where the settings live on a desktop with a per-user configuration folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/VantrilStrings.h"
#include "engine/Config.h"
#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"

namespace {

// Each test gets fresh program and home folders; SetUp points HOME and XDG_CONFIG_HOME into Home.
class SettingsFolderTest : public ::testing::Test {
 protected:
  TTempDir Program, Home;
  TScopedEnv Env;
  void SetUp() override { Env.Set("HOME", Home.Path().string()).Set("XDG_CONFIG_HOME", (Home / "config").string()); }
  // The expected per-user folder is "quorvel/" under the XDG_CONFIG_HOME set in SetUp, with a
  // closing "/".
  std::string Config() const { return (Home / "config/quorvel/").string(); }
  // The program counts as installed when the folder given here equals the program's own folder.
  std::string FolderFor(const std::u16string& installed) { return ToUtf8(SettingsFolderFor(Program.Dir(), installed)); }
};

TEST_F(SettingsFolderTest, BesideAPortableProgramInTheUsersFolderForAnInstalledOne) {
  const std::string beside = ToUtf8(Program.Dir());
  EXPECT_EQ(FolderFor(u"/usr/bin/"), beside) << "a copied program in a folder the user can write";
  EXPECT_EQ(FolderFor(Program.Dir()), Config()) << "the installed program";
  // Either file already present beside an installed program keeps its settings there. It is
  // removed so the next name and later checks start from an empty folder.
  for (const char* name : {"quorvel.Ini", "MetaTags.txt"}) {
    WriteBytes(Program / name, "");
    EXPECT_EQ(FolderFor(Program.Dir()), beside) << "an installed folder that holds " << name << " already";
    std::filesystem::remove(Program / name);
  }
  // Mode 0555 takes away write permission, which the superuser ignores. 0755 is put back so the
  // temporary folder can still be removed.
  if (::geteuid() != 0) {  // the superuser may write anywhere
    ::chmod(Program.Path().c_str(), 0555);
    EXPECT_EQ(FolderFor(u"/usr/bin/"), Config()) << "a folder the user cannot write";
    ::chmod(Program.Path().c_str(), 0755);
  }
}

TEST_F(SettingsFolderTest, TheConfigurationFolderFollowsTheDesktopsVariables) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {(Home / "elsewhere").string(), (Home / "elsewhere/quorvel/").string()},
      {std::nullopt, (Home / ".config/quorvel/").string()},
      {"relative/config", (Home / ".config/quorvel/").string()},  // not absolute: ignored
  };
  for (const auto& c : cases) {
    TScopedEnv env;
    env.Set("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(FolderFor(Program.Dir()), c.expected) << c.xdg.value_or("(unset)");
  }
}

TEST_F(SettingsFolderTest, AnInstalledProgramSavesIntoAFolderMadeOnTheFirstSave) {
  TConfig config;
  config.Initialize(InstalledProgramFolder());
  // SettingsFileName is read through the class, so it reflects the Initialize just done.
  EXPECT_EQ(ToUtf8(TConfig::SettingsFileName()), Config() + "quorvel.Ini");
  config.UseColors = true;
  config.MetaTags = u"<meta name=\"author\" content=\"me\">\r\n";
  // Only Home exists before this call, so saving must first make "config/quorvel".
  config.SaveSettings();
  EXPECT_NE(ReadBytes(Home / "config/quorvel/quorvel.Ini").find("Colors=1"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Home / "config/quorvel/MetaTags.txt"));

  // A second configuration reads back what the first saved, including the CR LF inside MetaTags.
  TConfig again;
  again.Initialize(InstalledProgramFolder());
  EXPECT_TRUE(again.UseColors);
  EXPECT_EQ(again.MetaTags, config.MetaTags);
}

}  // namespace
