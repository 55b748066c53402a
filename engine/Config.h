// The settings: every option that shapes a conversion, the document font and
// two remembered folders, kept in quorvel.Ini and MetaTags.txt beside the
// program or, for an installed one, in the user's configuration folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/TextEncoding.h"
#include "platform/DataHome.h"
#include "platform/Font.h"

// The folder of the installed help page ("/usr/share/doc/quorvel/"); empty
// on Windows.
std::u16string InstalledDocDir();

// The folder of the running program, ending with a path delimiter; set by
// TConfig::Initialize. The registrar lives there, and so do the help page and
// the settings unless the program is an installed one.
extern std::u16string AppDir;

// A key of quorvel.Ini and the value it reads as when missing, which is the
// option's value on a first run. A key present with an empty value reads as
// "" when it holds text, and as the default otherwise.
template <typename T>
struct TSettingsKey {
  std::u16string_view Name;
  T Default;
};
using TFlagKey = TSettingsKey<bool>;
using TNumberKey = TSettingsKey<int32_t>;
using TTextKey = TSettingsKey<std::u16string_view>;

// Every key of the [Options] section. TConfig::LoadSettings and
// TConfig::SaveSettings each go through them in an order of their own; a new
// file lists them in the order SaveSettings writes them.
namespace SettingsKeys {
// The folder of the last conversion; when missing, AppDir.
inline constexpr std::u16string_view LastDir = u"LastDir";
// The template picker's starting folder; when missing, the value read for LastDir.
inline constexpr std::u16string_view LastTemplateFolderUsed = u"LastTemplateFolderUsed";
inline constexpr TFlagKey Colors{u"Colors", false};
inline constexpr TFlagKey ConfirmFilename{u"ConfirmFilename", false};
inline constexpr TFlagKey QuorvelHyperlink{u"QuorvelHyperlink", true};
inline constexpr TFlagKey FirstLineTitle{u"FirstLineTitle", true};
inline constexpr TFlagKey Preformat{u"Preformat", false};
inline constexpr TFlagKey DefaultFont{u"DefaultFont", true};
inline constexpr TFlagKey UpperCaseTags{u"UpperCaseTags", true};
inline constexpr TFlagKey LinksInNewWindow{u"LinksInNewWindow", false};
inline constexpr TTextKey Background{u"Background", u"#FFFFFF"};
inline constexpr TTextKey Text{u"Text", u"#000000"};
inline constexpr TTextKey Links{u"Links", u"#0000FF"};
inline constexpr TTextKey Active{u"Active", u"#FF0000"};
inline constexpr TTextKey Visited{u"Visited", u"#663399"};
inline constexpr TNumberKey Format{u"Format", 0};  // only the low 16 bits are kept
inline constexpr TNumberKey FontSize{u"FontSize", 9};
inline constexpr TTextKey Font{u"Font", u"Tahoma"};  // the face; an empty value keeps the font's own
inline constexpr TTextKey ConversionMacro{u"ConversionMacro", u""};
inline constexpr TTextKey TemplateFileName{u"TemplateFileName", u""};
inline constexpr TTextKey TitleSize{u"TitleSize", u"H4"};
// How pages are written: "UTF-8" in any letter case for UTF-8, any other
// value UTF-16 LE. Read only: the window does not show it and never writes
// it, so a value set by hand stays as it was.
inline constexpr TTextKey PageEncoding{u"PageEncoding", u""};
// Written with the font and never read: each run starts with TFont's own.
inline constexpr std::u16string_view FontStyle = u"FontStyle";
inline constexpr std::u16string_view FontColor = u"FontColor";
}  // namespace SettingsKeys

// Holds the options of a run; one instance, AppConfig, read by every other unit.
class TConfig {
 public:
  std::unique_ptr<TFont> Font;
  bool QuorvelHyperlink = false;
  bool ConfirmFilename = false;
  bool UseColors = false;
  bool FirstLineTitle = false;
  bool Preformat = false;
  bool DefaultFont = false;
  bool UpperCaseTags = false;
  bool LinksInNewWindow = false;
  std::u16string LastConversionFolderUsed;
  std::u16string LastTemplateFolderUsed;
  std::u16string BackgroundColor;
  std::u16string TextColor;
  std::u16string LinkColor;
  std::u16string ActiveColor;
  std::u16string VisitedColor;
  std::u16string ConversionMacro;
  std::u16string TemplateFileName;
  std::u16string MetaTags;
  std::u16string TitleSize;
  uint16_t Formatting = 0;
  TTextEncoding PageEncoding = TTextEncoding::Utf16LE;  // Utf16LE or Utf8, each with its mark

  // Creates the font, sets AppDir to programDir (by default the running
  // program's folder) and loads the settings.
  void Initialize(std::u16string programDir = {});
  // Reads the settings file; each of overrides (KEY, VALUE) reads as if the
  // file held that line, for this run only.
  void LoadSettings(const std::vector<std::pair<std::u16string, std::u16string>>& overrides = {});
  // The keys LoadSettings reads, in the order a new file lists them.
  static std::vector<std::u16string_view> KeyNames();
  // True for one of KeyNames, in any letter case.
  static bool IsKeyName(std::u16string_view name);
  // Writes every key but PageEncoding, which keeps its line as it is, and
  // MetaTags.txt. Raises ESettingsFileError when a key cannot be written
  // (earlier keys stay written) and the file-creation error when
  // MetaTags.txt cannot be.
  void SaveSettings();

  static std::u16string SettingsFileName();  // SettingsFolderFor(AppDir) + "quorvel.Ini"
  static std::u16string MetaTagsFileName();  // SettingsFolderFor(AppDir) + "MetaTags.txt"
  // The help page: AppDir + "quorvel.htm" when it is there, else the one in
  // docDir, the installed documentation, when that is there, else the first.
  static std::u16string HelpFileName(const std::u16string& docDir = InstalledDocDir());
};

// The folder of quorvel.Ini and MetaTags.txt for a program in programDir,
// ending with a path delimiter: programDir itself when it holds either file
// already, or when the user can create files there and it is not
// installedDir, the folder a package or an installer puts the programs into
// (a copied, portable program); otherwise the user's settings folder
// (UserSettingsHome), made on the first save.
std::u16string SettingsFolderFor(const std::u16string& programDir,
                                 const std::u16string& installedDir = InstalledProgramFolder());

// The one settings object, owned by the converter.
extern std::unique_ptr<TConfig> AppConfig;
