// Where the settings live on Windows: beside a portable copy, otherwise in
// the user's roaming application data, made on the first save. (A folder
// the user cannot write is tried by scripts/smoke-windows.sh: Wine's
// folders refuse nothing to the superuser the tests run as.)
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/VantrilStrings.h"
#include "engine/Config.h"
#include "platform/DataHome.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The fixture notes whether the roaming folder and its two files existed before the test, so that
// TearDown removes only what the test made.
class SettingsFolderWin32Test : public ::testing::Test {
 protected:
  TTempDir Program;
  // The prefix's own application data: what a test made there goes again.
  const fs::path AppData = fs::path(UserSettingsHome().c_str());
  // These are evaluated when the fixture is built, which is before the test body runs.
  const bool HadFolder = fs::exists(AppData), HadIni = fs::exists(AppData / "quorvel.Ini"),
             HadMetaTags = fs::exists(AppData / "MetaTags.txt");
  void TearDown() override {
    std::error_code ec;
    // The files go first and the folder last, because fs::remove deletes only an empty folder. The
    // error_code keeps a missing entry from throwing.
    if (!HadIni) fs::remove(AppData / "quorvel.Ini", ec);
    if (!HadMetaTags) fs::remove(AppData / "MetaTags.txt", ec);
    if (!HadFolder) fs::remove(AppData, ec);
  }
  std::string FolderFor(const std::u16string& installed) { return ToUtf8(SettingsFolderFor(Program.Dir(), installed)); }
  static std::string Upper(std::string s) {
    // Each byte is cast to unsigned char before std::toupper, since a negative char value is
    // undefined there.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
};

TEST_F(SettingsFolderWin32Test, TheUsersFolderIsQuorvelInTheRoamingApplicationData) {
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  // The user's folder always ends with a backslash, so file names are appended to it directly.
  EXPECT_EQ(ToUtf8(UserSettingsHome()), std::string(appData) + "\\Quorvel\\");
  // Compared in upper case, since the letter case of the installed folder can vary.
  EXPECT_TRUE(Upper(ToUtf8(InstalledProgramFolder())).ends_with("\\PROGRAM FILES\\QUORVEL\\"))
      << ToUtf8(InstalledProgramFolder());
}

TEST_F(SettingsFolderWin32Test, BesideAPortableCopyInTheUsersFolderOtherwise) {
  const std::string beside = ToUtf8(Program.Dir()), users = ToUtf8(UserSettingsHome());
  EXPECT_EQ(FolderFor(u"C:\\Program Files\\Quorvel\\"), beside) << "a copy in a folder the user can write";
  // A program run from the installed folder keeps its settings in the user's folder.
  EXPECT_EQ(FolderFor(Program.Dir()), users) << "the installed program";
  EXPECT_EQ(FolderFor(FromUtf8(Upper(beside))), users) << "the installed folder in other letters";
  for (const char* name : {"quorvel.Ini", "MetaTags.txt"}) {
    // Either settings file already present beside an installed copy makes that folder the settings
    // folder.
    WriteBytes(Program / name, "");
    EXPECT_EQ(FolderFor(Program.Dir()), beside) << "an installed folder that holds " << name << " already";
    fs::remove(Program / name);
  }
}

TEST_F(SettingsFolderWin32Test, AnInstalledProgramSavesIntoAFolderMadeOnTheFirstSaveWithTheSystemsLineEnds) {
  TConfig config;
  config.Initialize(InstalledProgramFolder());
  EXPECT_EQ(ToUtf8(TConfig::SettingsFileName()), ToUtf8(UserSettingsHome()) + "quorvel.Ini");
  config.UseColors = true;
  config.MetaTags = u"<meta name=\"author\" content=\"me\">\r\n";
  config.SaveSettings();
  const std::string ini = ReadBytes(AppData / "quorvel.Ini");
  // The file starts with CR LF line ends, the Windows ones, even though the test never gave any.
  EXPECT_TRUE(ini.starts_with("[Options]\r\nLastDir=")) << ini;
  EXPECT_NE(ini.find("\r\nColors=1\r\n"), std::string::npos) << ini;
  EXPECT_TRUE(fs::exists(AppData / "MetaTags.txt"));

  TConfig again;
  // The second load finds both files in the roaming folder, not in the program folder.
  again.Initialize(InstalledProgramFolder());
  EXPECT_TRUE(again.UseColors);
  EXPECT_EQ(again.MetaTags, config.MetaTags);
}

}  // namespace
