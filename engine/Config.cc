/*
 * Loads and saves the run's options: an INI file's Options section plus a meta-tags text file, in
 * a folder chosen by where the program sits. kFlags and kColors pair each key with a TConfig
 * member pointer, so LoadSettings, SaveSettings and KeyNames walk the same tables and a row added
 * there is read, written and listed. Initialize must come first: it creates Font, which
 * LoadSettings writes through, and sets AppDir, which the folder choice, the file names and the
 * LastDir default all use.
 */
#include "engine/Config.h"

#include <algorithm>

#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "platform/DataHome.h"
#include "platform/DirectoryListing.h"
#include "platform/IniFile.h"
#include "platform/ProgramPath.h"

std::u16string AppDir;
std::unique_ptr<TConfig> AppConfig;

namespace {

constexpr std::u16string_view kSection = u"Options";
namespace Keys = SettingsKeys;

// The flags and the colors, which both orders take in this same order.
struct TFlagOption {
  TFlagKey Key;
  bool TConfig::*Field;
};
constexpr TFlagOption kFlags[] = {
    {Keys::Colors, &TConfig::UseColors},
    {Keys::ConfirmFilename, &TConfig::ConfirmFilename},
    {Keys::QuorvelHyperlink, &TConfig::QuorvelHyperlink},
    {Keys::FirstLineTitle, &TConfig::FirstLineTitle},
    {Keys::Preformat, &TConfig::Preformat},
    {Keys::DefaultFont, &TConfig::DefaultFont},
    {Keys::UpperCaseTags, &TConfig::UpperCaseTags},
    {Keys::LinksInNewWindow, &TConfig::LinksInNewWindow},
};
struct TColorOption {
  TTextKey Key;
  std::u16string TConfig::*Field;
};
constexpr TColorOption kColors[] = {
    {Keys::Background, &TConfig::BackgroundColor},
    {Keys::Text, &TConfig::TextColor},
    {Keys::Links, &TConfig::LinkColor},
    {Keys::Active, &TConfig::ActiveColor},
    {Keys::Visited, &TConfig::VisitedColor},
};

// Overloads picked by the key's type, so the table loops call Read(ini, option.Key) and get the
// matching reader and default.
bool Read(const TIniFile& ini, const TFlagKey& key) { return ini.ReadBool(kSection, key.Name, key.Default); }
int32_t Read(const TIniFile& ini, const TNumberKey& key) { return ini.ReadInteger(kSection, key.Name, key.Default); }
std::u16string Read(const TIniFile& ini, const TTextKey& key) {
  return ini.ReadString(kSection, key.Name, key.Default);
}

// The encoding a PageEncoding value names: UTF-8 for "UTF-8" in any letter
// case, UTF-16 LE for anything else, an empty value included.
TTextEncoding PageEncodingNamed(std::u16string_view value) {
  // For example "utf-8" gives Utf8, while "UTF8" or an empty value gives Utf16LE.
  return SameTextAscii(value, u"UTF-8") ? TTextEncoding::Utf8 : TTextEncoding::Utf16LE;
}

constexpr std::u16string_view kSettingsFile = u"quorvel.Ini", kMetaTagsFile = u"MetaTags.txt";

}  // namespace

std::u16string InstalledDocDir() { return FromUtf8(QUORVEL_INSTALLED_DOCDIR); }

// Order matters: a folder already holding either file wins even when it is the installed folder,
// and with no per-user home the program folder is used whatever else holds.
std::u16string SettingsFolderFor(const std::u16string& programDir, const std::u16string& installedDir) {
  std::u16string perUser = UserSettingsHome();
  if (perUser.empty()) return programDir;
  const auto holds = [&](std::u16string_view name) { return FileExists(programDir + std::u16string(name)); };
  if (holds(kSettingsFile) || holds(kMetaTagsFile)) return programDir;
  // Case is folded on both sides, so two spellings of one folder that differ only in letter case
  // count as the installed folder.
  const bool installed = !installedDir.empty() && FoldNameCase(programDir) == FoldNameCase(installedDir);
  if (!installed && CanCreateFilesIn(programDir)) return programDir;
  return perUser;
}

std::u16string TConfig::SettingsFileName() { return SettingsFolderFor(AppDir) + std::u16string(kSettingsFile); }
std::u16string TConfig::MetaTagsFileName() { return SettingsFolderFor(AppDir) + std::u16string(kMetaTagsFile); }

// With docDir empty, or neither file present, the path beside the program is returned even though
// nothing is there.
std::u16string TConfig::HelpFileName(const std::u16string& docDir) {
  std::u16string beside = AppDir + u"quorvel.htm";
  if (FileExists(beside) || docDir.empty()) return beside;
  const std::u16string installed = docDir + u"quorvel.htm";
  return FileExists(installed) ? installed : beside;
}

void TConfig::Initialize(std::u16string programDir) {
  Font = std::make_unique<TFont>();
  // An empty argument falls back to the running program's own folder.
  AppDir = programDir.empty() ? ProgramDir() : std::move(programDir);
  LoadSettings();
}

std::vector<std::u16string_view> TConfig::KeyNames() {
  // These two are bare names with no typed default, so they are listed by hand ahead of the
  // tables.
  std::vector<std::u16string_view> names{Keys::LastDir, Keys::LastTemplateFolderUsed};
  for (const TFlagOption& option : kFlags) names.push_back(option.Key.Name);
  for (const TColorOption& option : kColors) names.push_back(option.Key.Name);
  for (const std::u16string_view name :
       {Keys::Format.Name, Keys::FontSize.Name, Keys::Font.Name, Keys::ConversionMacro.Name,
        Keys::TemplateFileName.Name, Keys::TitleSize.Name, Keys::PageEncoding.Name})
    names.push_back(name);
  return names;
}

bool TConfig::IsKeyName(std::u16string_view name) {
  const auto names = KeyNames();
  // The list is rebuilt on every call; the match ignores ASCII letter case.
  return std::any_of(names.begin(), names.end(), [name](std::u16string_view key) { return SameTextAscii(key, name); });
}

void TConfig::LoadSettings(const std::vector<std::pair<std::u16string, std::u16string>>& overrides) {
  TIniFile ini(SettingsFileName());
  // Overrides sit over the file's Options section for this load only; nothing here writes them
  // back.
  ini.SetOverlay({std::u16string(kSection), overrides});
  LastConversionFolderUsed = ini.ReadString(kSection, Keys::LastDir, AppDir);
  // Read after LastDir on purpose: its default is the value just read, which itself defaults to
  // AppDir.
  LastTemplateFolderUsed = ini.ReadString(kSection, Keys::LastTemplateFolderUsed, LastConversionFolderUsed);
  for (const TFlagOption& option : kFlags) this->*option.Field = Read(ini, option.Key);
  for (const TColorOption& option : kColors) this->*option.Field = Read(ini, option.Key);
  // The cast keeps only the low 16 bits, so a stored 65537 becomes 1.
  Formatting = static_cast<uint16_t>(Read(ini, Keys::Format));
  Font->Size = Read(ini, Keys::FontSize);
  // An empty Font value leaves the name TFont already had.
  if (std::u16string face = Read(ini, Keys::Font); !face.empty()) Font->Name = std::move(face);
  ConversionMacro = Read(ini, Keys::ConversionMacro);
  TemplateFileName = Read(ini, Keys::TemplateFileName);
  TitleSize = Read(ini, Keys::TitleSize);
  PageEncoding = PageEncodingNamed(Read(ini, Keys::PageEncoding));
  LoadTextFile(MetaTagsFileName(), MetaTags);
}

void TConfig::SaveSettings() {
  // An installed program's configuration folder is made on its first save.
  MakeFolders(SettingsFolderFor(AppDir));
  // The folder is made first so the INI file can be created in a per-user folder on its first
  // save.
  TIniFile ini(SettingsFileName());
  ini.WriteString(kSection, Keys::LastDir, LastConversionFolderUsed);
  ini.WriteString(kSection, Keys::LastTemplateFolderUsed, LastTemplateFolderUsed);
  for (const TFlagOption& option : kFlags) ini.WriteBool(kSection, option.Key.Name, this->*option.Field);
  for (const TColorOption& option : kColors) ini.WriteString(kSection, option.Key.Name, this->*option.Field);
  ini.WriteInteger(kSection, Keys::Format.Name, Formatting);
  ini.WriteString(kSection, Keys::Font.Name, Font->Name);
  // PageEncoding is never written, so a hand-set line survives a save.
  ini.WriteString(kSection, Keys::TitleSize.Name, TitleSize);
  // FontStyle and FontColor are written here, but LoadSettings does not read them back.
  ini.WriteInteger(kSection, Keys::FontStyle, Font->Style);
  ini.WriteInteger(kSection, Keys::FontSize.Name, Font->Size);
  ini.WriteInteger(kSection, Keys::FontColor, Font->Color);
  ini.WriteString(kSection, Keys::ConversionMacro.Name, ConversionMacro);
  ini.WriteString(kSection, Keys::TemplateFileName.Name, TemplateFileName);
  SaveTextFile(MetaTags, MetaTagsFileName());
}
