/*
 * Sets up a program folder for a test: writes the settings and meta-tag files when given, then
 * loads the converter from that folder. It can read the settings file back as key and value pairs
 * in file order, and gives the keys and bytes that a first-run OK writes.
 */
#include "tests/app/SettingsFolder.h"

#include <sstream>

#include "tests/TempDir.h"

TSettingsFolder::TSettingsFolder(std::string iniLines, std::string metaTags) {
  // With no lines, no settings file is written at all, so the converter starts as on a first run;
  // otherwise the "[Options]" header is put first.
  if (!iniLines.empty()) WriteBytes(Ini(), "[Options]\n" + iniLines);
  if (!metaTags.empty()) WriteBytes(Meta(), metaTags);
  // The converter is made last, after the files exist, so that it loads them.
  Quorvel = std::make_unique<TQuorvel>(Dir.Dir());
}

std::vector<std::pair<std::string, std::string>> TSettingsFolder::IniKeys() const {
  std::vector<std::pair<std::string, std::string>> keys;
  std::istringstream lines(ReadBytes(Ini()));
  for (std::string line; std::getline(lines, line);) {
    // Drops a trailing CR, so a file with CRLF line ends reads the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Splits at the first '=', so a value may itself hold '='; lines with none, such as the
    // section header, are skipped.
    if (eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}

std::string TSettingsFolder::IniValue(std::string_view key) const {
  for (const auto& [name, value] : IniKeys())
    if (name == key) return value;
  // "<missing>" tells an absent key apart from a key stored with an empty value.
  return "<missing>";
}

// The keys in the order they are written. LastDir and LastTemplateFolderUsed both start as the
// program folder, and the macro and template file start empty.
std::vector<std::pair<std::string, std::string>> FirstRunSavedKeys(std::string_view dir) {
  const std::string d(dir);
  return {{"LastDir", d},
          {"LastTemplateFolderUsed", d},
          {"Colors", "0"},
          {"ConfirmFilename", "0"},
          {"QuorvelHyperlink", "1"},
          {"FirstLineTitle", "1"},
          {"Preformat", "0"},
          {"DefaultFont", "1"},
          {"UpperCaseTags", "1"},
          {"LinksInNewWindow", "0"},
          {"Background", "#FFFFFF"},
          {"Text", "#000000"},
          {"Links", "#0000FF"},
          {"Active", "#FF0000"},
          {"Visited", "#663399"},
          {"Format", "0"},
          {"Font", "Tahoma"},
          {"TitleSize", "H4"},
          {"FontStyle", "0"},
          {"FontSize", "9"},
          {"FontColor", "-16777208"},
          {"ConversionMacro", ""},
          {"TemplateFileName", ""}};
}

std::string FirstRunSavedSettings(std::string_view dir) {
  std::string bytes = "[Options]\n";
  for (const auto& [key, value] : FirstRunSavedKeys(dir)) bytes += key + "=" + value + "\n";
  // The lines are built with "\n"; ProfileText makes the final bytes that are compared with the
  // saved settings file.
  return ProfileText(bytes);
}
