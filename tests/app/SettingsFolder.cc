#include "tests/app/SettingsFolder.h"

#include <sstream>

TSettingsFolder::TSettingsFolder(std::string iniLines, std::string metaTags) {
  if (!iniLines.empty()) WriteBytes(Ini(), "[Options]\n" + iniLines);
  if (!metaTags.empty()) WriteBytes(Meta(), metaTags);
  Quorvel = std::make_unique<TQuorvel>(Dir.Dir());
}

std::vector<std::pair<std::string, std::string>> TSettingsFolder::IniKeys() const {
  std::vector<std::pair<std::string, std::string>> keys;
  std::istringstream lines(ReadBytes(Ini()));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}

std::string TSettingsFolder::IniValue(std::string_view key) const {
  for (const auto& [name, value] : IniKeys())
    if (name == key) return value;
  return "<missing>";
}
