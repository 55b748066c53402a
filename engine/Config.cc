#include "engine/Config.h"

#include "common/VantrilFile.h"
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

bool Read(const TIniFile& ini, const TFlagKey& key) { return ini.ReadBool(kSection, key.Name, key.Default); }
int32_t Read(const TIniFile& ini, const TNumberKey& key) { return ini.ReadInteger(kSection, key.Name, key.Default); }
std::u16string Read(const TIniFile& ini, const TTextKey& key) {
  return ini.ReadString(kSection, key.Name, key.Default);
}

}  // namespace

std::u16string TConfig::SettingsFileName() { return AppDir + u"quorvel.Ini"; }
std::u16string TConfig::MetaTagsFileName() { return AppDir + u"MetaTags.txt"; }

void TConfig::Initialize(std::u16string programDir) {
  Font = std::make_unique<TFont>();
  AppDir = programDir.empty() ? ProgramDir() : std::move(programDir);
  LoadSettings();
}

void TConfig::LoadSettings() {
  const TIniFile ini(SettingsFileName());
  LastConversionFolderUsed = ini.ReadString(kSection, Keys::LastDir, AppDir);
  LastTemplateFolderUsed = ini.ReadString(kSection, Keys::LastTemplateFolderUsed, LastConversionFolderUsed);
  for (const TFlagOption& option : kFlags) this->*option.Field = Read(ini, option.Key);
  for (const TColorOption& option : kColors) this->*option.Field = Read(ini, option.Key);
  Formatting = static_cast<uint16_t>(Read(ini, Keys::Format));
  Font->Size = Read(ini, Keys::FontSize);
  if (std::u16string face = Read(ini, Keys::Font); !face.empty()) Font->Name = std::move(face);
  ConversionMacro = Read(ini, Keys::ConversionMacro);
  TemplateFileName = Read(ini, Keys::TemplateFileName);
  TitleSize = Read(ini, Keys::TitleSize);
  LoadTextFile(MetaTagsFileName(), MetaTags);
}

void TConfig::SaveSettings() {
  TIniFile ini(SettingsFileName());
  ini.WriteString(kSection, Keys::LastDir, LastConversionFolderUsed);
  ini.WriteString(kSection, Keys::LastTemplateFolderUsed, LastTemplateFolderUsed);
  for (const TFlagOption& option : kFlags) ini.WriteBool(kSection, option.Key.Name, this->*option.Field);
  for (const TColorOption& option : kColors) ini.WriteString(kSection, option.Key.Name, this->*option.Field);
  ini.WriteInteger(kSection, Keys::Format.Name, Formatting);
  ini.WriteString(kSection, Keys::Font.Name, Font->Name);
  ini.WriteString(kSection, Keys::TitleSize.Name, TitleSize);
  ini.WriteInteger(kSection, Keys::FontStyle, Font->Style);
  ini.WriteInteger(kSection, Keys::FontSize.Name, Font->Size);
  ini.WriteInteger(kSection, Keys::FontColor, Font->Color);
  ini.WriteString(kSection, Keys::ConversionMacro.Name, ConversionMacro);
  ini.WriteString(kSection, Keys::TemplateFileName.Name, TemplateFileName);
  SaveTextFile(MetaTags, MetaTagsFileName());
}
