#include "engine/Config.h"

#include "common/VantrilFile.h"
#include "platform/IniFile.h"
#include "platform/ProgramPath.h"

std::u16string AppDir;
std::unique_ptr<TConfig> AppConfig;

namespace {
constexpr std::u16string_view kSection = u"Options";
}

std::u16string TConfig::SettingsFileName() { return AppDir + u"quorvel.Ini"; }
std::u16string TConfig::MetaTagsFileName() { return AppDir + u"MetaTags.txt"; }

void TConfig::Initialize(std::u16string programDir) {
  Font = std::make_unique<TFont>();
  AppDir = programDir.empty() ? ProgramDir() : std::move(programDir);
  LoadSettings();
}

void TConfig::LoadSettings() {
  const TIniFile ini(SettingsFileName());
  LastConversionFolderUsed = ini.ReadString(kSection, u"LastDir", AppDir);
  LastTemplateFolderUsed = ini.ReadString(kSection, u"LastTemplateFolderUsed", LastConversionFolderUsed);
  UseColors = ini.ReadBool(kSection, u"Colors", false);
  ConfirmFilename = ini.ReadBool(kSection, u"ConfirmFilename", false);
  QuorvelHyperlink = ini.ReadBool(kSection, u"QuorvelHyperlink", true);
  FirstLineTitle = ini.ReadBool(kSection, u"FirstLineTitle", true);
  Preformat = ini.ReadBool(kSection, u"Preformat", false);
  DefaultFont = ini.ReadBool(kSection, u"DefaultFont", true);
  UpperCaseTags = ini.ReadBool(kSection, u"UpperCaseTags", true);
  LinksInNewWindow = ini.ReadBool(kSection, u"LinksInNewWindow", false);
  BackgroundColor = ini.ReadString(kSection, u"Background", u"#FFFFFF");
  TextColor = ini.ReadString(kSection, u"Text", u"#000000");
  LinkColor = ini.ReadString(kSection, u"Links", u"#0000FF");
  ActiveColor = ini.ReadString(kSection, u"Active", u"#FF0000");
  VisitedColor = ini.ReadString(kSection, u"Visited", u"#663399");
  Formatting = static_cast<uint16_t>(ini.ReadInteger(kSection, u"Format", 0));
  Font->Size = ini.ReadInteger(kSection, u"FontSize", 9);
  if (std::u16string face = ini.ReadString(kSection, u"Font", u"Tahoma"); !face.empty()) Font->Name = std::move(face);
  ConversionMacro = ini.ReadString(kSection, u"ConversionMacro", u"");
  TemplateFileName = ini.ReadString(kSection, u"TemplateFileName", u"");
  TitleSize = ini.ReadString(kSection, u"TitleSize", u"H4");
  LoadTextFile(MetaTagsFileName(), MetaTags);
}

void TConfig::SaveSettings() {
  TIniFile ini(SettingsFileName());
  ini.WriteString(kSection, u"LastDir", LastConversionFolderUsed);
  ini.WriteString(kSection, u"LastTemplateFolderUsed", LastTemplateFolderUsed);
  ini.WriteBool(kSection, u"Colors", UseColors);
  ini.WriteBool(kSection, u"ConfirmFilename", ConfirmFilename);
  ini.WriteBool(kSection, u"QuorvelHyperlink", QuorvelHyperlink);
  ini.WriteBool(kSection, u"FirstLineTitle", FirstLineTitle);
  ini.WriteBool(kSection, u"Preformat", Preformat);
  ini.WriteBool(kSection, u"DefaultFont", DefaultFont);
  ini.WriteBool(kSection, u"UpperCaseTags", UpperCaseTags);
  ini.WriteBool(kSection, u"LinksInNewWindow", LinksInNewWindow);
  ini.WriteString(kSection, u"Background", BackgroundColor);
  ini.WriteString(kSection, u"Text", TextColor);
  ini.WriteString(kSection, u"Links", LinkColor);
  ini.WriteString(kSection, u"Active", ActiveColor);
  ini.WriteString(kSection, u"Visited", VisitedColor);
  ini.WriteInteger(kSection, u"Format", Formatting);
  ini.WriteString(kSection, u"Font", Font->Name);
  ini.WriteString(kSection, u"TitleSize", TitleSize);
  ini.WriteInteger(kSection, u"FontStyle", Font->Style);
  ini.WriteInteger(kSection, u"FontSize", Font->Size);
  ini.WriteInteger(kSection, u"FontColor", Font->Color);
  ini.WriteString(kSection, u"ConversionMacro", ConversionMacro);
  ini.WriteString(kSection, u"TemplateFileName", TemplateFileName);
  SaveTextFile(MetaTags, MetaTagsFileName());
}
