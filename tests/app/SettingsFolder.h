// A fresh program folder with its own settings and the converter (and so
// AppConfig) loaded from it, with test forms of the dialogs and the shell.
// Needs no toolkit.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Quorvel.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"
#include "tests/TestShell.h"

// The settings file's bytes after OK in a first-run window (no settings
// file yet) changed nowhere, with dir the program folder: the same with
// every toolkit, in the system's line ends.
std::string FirstRunSavedSettings(std::string_view dir);
// Its keys and values, in the order they are written.
std::vector<std::pair<std::string, std::string>> FirstRunSavedKeys(std::string_view dir);

class TSettingsFolder {
 public:
  // Writes the settings file ("[Options]" and the lines given) before loading.
  explicit TSettingsFolder(std::string iniLines = {}, std::string metaTags = {});

  TTempDir Dir;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();
  TTestShell::TGuard Shell = TTestShell::Install();
  std::unique_ptr<TQuorvel> Quorvel;

  std::filesystem::path Ini() const { return Dir / "quorvel.Ini"; }
  std::filesystem::path Meta() const { return Dir / "MetaTags.txt"; }
  // The settings file's key lines in file order, as key and value.
  std::vector<std::pair<std::string, std::string>> IniKeys() const;
  // One key's value; "<missing>" when the file does not hold it.
  std::string IniValue(std::string_view key) const;
};
