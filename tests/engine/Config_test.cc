/*
 * These tests check how TConfig loads its settings from quorvel.Ini and MetaTags.txt in the folder
 * given to Initialize. They cover the defaults of a first run, the rules for hand-edited values,
 * saving every key back in a fixed order, and which help page HelpFileName picks. Each test writes
 * the settings through WriteIni, then calls Load, and checks the fields of Config or of a second
 * TConfig that reads what SaveSettings wrote.
 */
#include "engine/Config.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "tests/TempDir.h"

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  TConfig Config;
  // The body comes without a section header because the "[Options]" line is always put in front of
  // it, and each call replaces the whole file.
  void WriteIni(std::string_view body) { WriteBytes(Dir / "quorvel.Ini", "[Options]\n" + std::string(body)); }
  // Loops reload the same Config, and each load must give the values of the current file alone;
  // FontSizeForms shows this, where "" gives 9 right after "$0C" gave 12.
  void Load() { Config.Initialize(Dir.Dir()); }
};

}  // namespace

TEST_F(ConfigTest, FirstRunDefaults) {
  Load();
  // Initialize also sets the global AppDir to the folder it is given.
  EXPECT_EQ(AppDir, Dir.Dir());
  EXPECT_TRUE(Config.QuorvelHyperlink);
  EXPECT_TRUE(Config.FirstLineTitle);
  EXPECT_TRUE(Config.DefaultFont);
  EXPECT_TRUE(Config.UpperCaseTags);
  EXPECT_FALSE(Config.UseColors);
  EXPECT_FALSE(Config.ConfirmFilename);
  EXPECT_FALSE(Config.Preformat);
  EXPECT_FALSE(Config.LinksInNewWindow);
  EXPECT_EQ(Config.Formatting, 0);
  EXPECT_EQ(Config.TitleSize, u"H4");
  EXPECT_EQ(Config.Font->Name, u"Tahoma");
  EXPECT_EQ(Config.Font->Size, 9);
  // With no LastDir key, both folder settings fall back to the program folder.
  EXPECT_EQ(Config.LastConversionFolderUsed, Dir.Dir());
  EXPECT_EQ(Config.LastTemplateFolderUsed, Dir.Dir());
  EXPECT_EQ(Config.BackgroundColor, u"#FFFFFF");
  EXPECT_EQ(Config.TextColor, u"#000000");
  EXPECT_EQ(Config.LinkColor, u"#0000FF");
  EXPECT_EQ(Config.ActiveColor, u"#FF0000");
  EXPECT_EQ(Config.VisitedColor, u"#663399");
  EXPECT_EQ(Config.MetaTags, u"");
  EXPECT_EQ(Config.ConversionMacro, u"");
  EXPECT_EQ(Config.PageEncoding, TTextEncoding::Utf16LE);
}

TEST_F(ConfigTest, HandEditedValues) {
  WriteIni(
      "Colors=yes\nConfirmFilename=2\nFontSize=0x0C\nLastDir=/l/\nFont=\nFormat=65537\nBackground=\nTitleSize=\n"
      "FontStyle=3\nFontColor=255\n");
  Load();
  // A value that is not a number reads as false, and any nonzero number as true, as
  // ConfirmFilename=2 shows.
  EXPECT_FALSE(Config.UseColors);
  EXPECT_TRUE(Config.ConfirmFilename);
  EXPECT_EQ(Config.Font->Size, 12);
  EXPECT_EQ(Config.LastTemplateFolderUsed, u"/l/");  // follows LastDir
  EXPECT_EQ(Config.Font->Name, u"Tahoma");           // an empty face keeps the font's own
  // 65537 is 0x10001, so its low 16 bits give 1.
  EXPECT_EQ(Config.Formatting, 1);                   // low 16 bits
  EXPECT_EQ(Config.BackgroundColor, u"");            // present but empty is not missing
  EXPECT_EQ(Config.TitleSize, u"");
  EXPECT_EQ(Config.Font->Style, 0);  // written only, never read
  // FontColor=255 in the file is ignored as well; the font keeps its own color.
  EXPECT_EQ(Config.Font->Color, clWindowText);
}

TEST_F(ConfigTest, FontSizeForms) {
  // "$0C" is read as hex, which is 12, and an empty or non-numeric size falls back to the default
  // of 9.
  for (auto [text, size] : {std::pair{"$0C", 12}, {"", 9}, {"big", 9}, {"14", 14}}) {
    WriteIni(std::string("FontSize=") + text + "\n");
    Load();
    EXPECT_EQ(Config.Font->Size, size) << text;
  }
}

TEST_F(ConfigTest, SaveWritesEveryKeyInOrder) {
  Load();
  Config.BackgroundColor = u"";
  Config.MetaTags = u"";
  Config.SaveSettings();
  // Appending an empty part to the path gives the folder with a trailing delimiter, the form in
  // which LastDir is saved.
  const std::string dir = (Dir.Path() / "").string();
  EXPECT_EQ(ReadBytes(Dir / "quorvel.Ini"),
            ProfileText("[Options]\nLastDir=" + dir + "\nLastTemplateFolderUsed=" + dir +
                        "\nColors=0\nConfirmFilename=0\nQuorvelHyperlink=1\nFirstLineTitle=1\nPreformat=0\n"
                        "DefaultFont=1\nUpperCaseTags=1\nLinksInNewWindow=0\nBackground=\nText=#000000\n"
                        "Links=#0000FF\nActive=#FF0000\nVisited=#663399\nFormat=0\nFont=Tahoma\nTitleSize=H4\n"
                        "FontStyle=0\nFontSize=9\nFontColor=-16777208\nConversionMacro=\nTemplateFileName=\n"));
  EXPECT_EQ(ReadBytes(Dir / "MetaTags.txt"), "");  // written even when empty

  TConfig again;
  again.Initialize(Dir.Dir());
  EXPECT_EQ(again.BackgroundColor, u"");  // stays empty, not "#FFFFFF"
}

TEST_F(ConfigTest, SaveThenLoadRoundTrips) {
  Load();
  Config.UseColors = true;
  Config.Formatting = 1;
  Config.Font->Name = u"Courier New";
  Config.Font->Size = 11;
  Config.Font->Style = fsBold | fsItalic;
  Config.TitleSize = u"H2";
  Config.ConversionMacro = u"%BODY%";
  // The meta tags hold CR LF breaks and a non-ASCII letter, so the round trip through MetaTags.txt
  // must keep both.
  Config.MetaTags = u"<meta a>\r\n<meta \u00E9>\r\n";
  Config.SaveSettings();
  TConfig again;
  again.Initialize(Dir.Dir());
  EXPECT_TRUE(again.UseColors);
  EXPECT_EQ(again.Formatting, 1);
  EXPECT_EQ(again.Font->Name, u"Courier New");
  EXPECT_EQ(again.Font->Size, 11);
  EXPECT_EQ(again.Font->Style, 0);
  EXPECT_EQ(again.TitleSize, u"H2");
  EXPECT_EQ(again.ConversionMacro, u"%BODY%");
  EXPECT_EQ(again.MetaTags, Config.MetaTags);
  EXPECT_NE(ReadBytes(Dir / "quorvel.Ini").find(ProfileText("FontStyle=3\n")), std::string::npos);
}

TEST_F(ConfigTest, PageEncodingIsUtf8OnlyForThatName) {
  struct Case {
    const char* Line;
    TTextEncoding Encoding;
  };
  // Only the value UTF-8, in any letter case, selects Utf8. Near misses such as UTF8 or "UTF-8
  // BOM", an empty value and unknown names all give Utf16LE.
  const Case cases[] = {
      {"", TTextEncoding::Utf16LE},  // no key
      {"PageEncoding=UTF-8\n", TTextEncoding::Utf8},
      {"pageencoding=utf-8\n", TTextEncoding::Utf8},
      {"PageEncoding = 'Utf-8' \n", TTextEncoding::Utf8},  // blanks and quotes go, as for every value
      {"PageEncoding=\n", TTextEncoding::Utf16LE},
      {"PageEncoding=UTF8\n", TTextEncoding::Utf16LE},
      {"PageEncoding=UTF-16\n", TTextEncoding::Utf16LE},
      {"PageEncoding=UTF-8 BOM\n", TTextEncoding::Utf16LE},
      {"PageEncoding=latin1\n", TTextEncoding::Utf16LE},
  };
  for (const Case& c : cases) {
    WriteIni(c.Line);
    Load();
    EXPECT_EQ(Config.PageEncoding, c.Encoding) << c.Line;
  }
}

// The key is set by hand only: a save neither writes nor changes it, also
// when the file gained it after the settings were loaded.
TEST_F(ConfigTest, SaveLeavesThePageEncodingLineAsItIs) {
  // The indented, quoted line must come through the save byte for byte, between the rewritten
  // Colors line and the Text line.
  WriteIni("Colors=1\n PageEncoding = 'utf-8' \nText=#123456\n");
  Load();
  Config.UseColors = false;
  Config.SaveSettings();
  const std::string saved = ReadBytes(Dir / "quorvel.Ini");
  EXPECT_NE(saved.find(ProfileText("\nColors=0\n PageEncoding = 'utf-8' \nText=#123456\n")), std::string::npos)
      << saved;

  WriteIni("Colors=1\n");
  Load();
  // The key is added after Load, so the save has to keep a line it never loaded.
  WriteBytes(Dir / "quorvel.Ini", ReadBytes(Dir / "quorvel.Ini") + "PageEncoding=UTF-8\n");
  Config.SaveSettings();
  TConfig again;
  again.Initialize(Dir.Dir());
  EXPECT_EQ(again.PageEncoding, TTextEncoding::Utf8);
}

TEST_F(ConfigTest, MetaTagsWithoutFinalBreakGainOne) {
  WriteBytes(Dir / "MetaTags.txt", "A\r\nB");
  Load();
  // A MetaTags.txt without a final break gains one CR LF on load.
  EXPECT_EQ(Config.MetaTags, u"A\r\nB\r\n");
}

TEST_F(ConfigTest, RefusedSettingsWriteRaisesAndLeavesMetaTagsUnwritten) {
  Load();
  // The settings file is written before MetaTags.txt, so when that write fails the exception
  // leaves no MetaTags.txt behind.
  std::filesystem::create_directory(Dir / "quorvel.Ini");  // the settings file cannot be replaced
  Config.MetaTags = u"X";
  EXPECT_THROW(Config.SaveSettings(), ESettingsFileError);
  EXPECT_FALSE(std::filesystem::exists(Dir / "MetaTags.txt"));
}

TEST_F(ConfigTest, TheHelpPageBesideTheProgramComesBeforeTheInstalledOne) {
  TTempDir docs;
  Load();
  const std::u16string beside = Dir.Dir() + u"quorvel.htm", installed = docs.Dir() + u"quorvel.htm";
  // HelpFileName takes the installed folder, and the page beside the program is looked for in
  // AppDir, which Load sets.
  EXPECT_EQ(TConfig::HelpFileName(docs.Dir()), beside) << "neither there: the one a launch error names";
  WriteBytes(docs / "quorvel.htm", "installed");
  EXPECT_EQ(TConfig::HelpFileName(docs.Dir()), installed);
  WriteBytes(Dir / "quorvel.htm", "beside");
  EXPECT_EQ(TConfig::HelpFileName(docs.Dir()), beside);
}
