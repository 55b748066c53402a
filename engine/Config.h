// The settings: every option that shapes a conversion, the document font and
// two remembered folders, kept in quorvel.Ini and MetaTags.txt beside the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Font.h"

// The folder of the running program, ending with a path delimiter; set by
// TConfig::Initialize. Settings, meta tags, help and the registrar live there.
extern std::u16string AppDir;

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

  // Creates the font, sets AppDir to programDir (by default the running
  // program's folder) and loads the settings.
  void Initialize(std::u16string programDir = {});
  void LoadSettings();
  // Raises ESettingsFileError when a key cannot be written (earlier keys stay
  // written) and the file-creation error when MetaTags.txt cannot be.
  void SaveSettings();

  static std::u16string SettingsFileName();  // AppDir + "quorvel.Ini"
  static std::u16string MetaTagsFileName();  // AppDir + "MetaTags.txt"
};

// The one settings object, owned by the converter.
extern std::unique_ptr<TConfig> AppConfig;
