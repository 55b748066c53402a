// The converter program run for real, from a copy in a folder of its own,
// in a work folder: the fixture the systems' test files share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/VantrilStrings.h"
#include "shell/ProgramNames.h"
#include "tests/ProgramRun.h"
#include "tests/TempDir.h"

class ProgramEntryTest : public ::testing::Test {
 protected:
  TTempDir Root;
  std::filesystem::path Program =
      InstallProgram(BuiltProgram(ConverterFileName), Root / "prog", ToUtf8(ConverterFileName));
  std::filesystem::path Work = Root / "work";

  void SetUp() override { std::filesystem::create_directories(Work); }
  void Settings(std::string_view options) { WriteBytes(Root / "prog/quorvel.Ini", "[Options]\n" + std::string(options)); }
  void Files(std::initializer_list<const char*> names) { MakeTree(Work, names); }
  // The tables write paths with "/"; the program gets the system's delimiter.
  TProgramResult Run(std::vector<std::string> args) {
    for (auto& a : args) a = Native(a);
    return RunProgramFile(Program, args, Work, Root.Path());
  }
  bool Made(const char* name) { return std::filesystem::exists(Work / Utf8Path(name)); }

  static std::string Native(std::string text) {
    std::replace(text.begin(), text.end(), '/', static_cast<char>(std::filesystem::path::preferred_separator));
    return text;
  }
  // A path below the work folder as the program writes it in a message.
  std::string InWork(const char* name) { return ToUtf8((Work / Utf8Path(Native(name))).u16string()); }
};
