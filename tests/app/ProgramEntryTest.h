// The converter program run for real, from a copy in a folder of its own,
// in a work folder: the fixture the systems' test files share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/VantrilStrings.h"
#include "shell/ProgramNames.h"
#include "tests/ProgramRun.h"
#include "tests/TempDir.h"

// True when text starts with the first part, ends with the last, and holds
// the ones between in order: an error text whose addresses and system
// wording vary between runs.
inline bool HoldsInOrder(std::string_view text, std::initializer_list<std::string_view> parts) {
  if (parts.size() < 2 || !text.starts_with(*parts.begin()) || !text.ends_with(*(parts.end() - 1))) return false;
  size_t at = parts.begin()->size();
  const size_t end = text.size() - (parts.end() - 1)->size();
  for (auto part = parts.begin() + 1; part + 1 != parts.end(); ++part) {
    at = text.find(*part, at);
    if (at == std::string_view::npos || at + part->size() > end) return false;
    at += part->size();
  }
  return at <= end;
}

// A run of the program on arguments that ends with 0: the pages it makes
// and must not make, and what it says on standard error ("/" between the
// levels of a name, whatever the system's delimiter).
struct TArgumentsCase {
  const char* Name;
  std::vector<std::string> Args;
  std::vector<const char*> Made, NotMade;
  std::string Err;
};

class ProgramEntryTest : public ::testing::Test {
 protected:
  TTempDir Root;
  std::filesystem::path Program =
      InstallProgram(BuiltProgram(ConverterFileName), Root / "prog", ToUtf8(ConverterFileName));
  std::filesystem::path Work = Root / "work";

  void SetUp() override { std::filesystem::create_directories(Work); }
  void Settings(std::string_view options) {
    WriteBytes(Root / "prog/quorvel.Ini", "[Options]\n" + std::string(options));
  }
  void Files(std::initializer_list<const char*> names) { MakeTree(Work, names); }
  // The tables write paths with "/"; the program gets the system's delimiter,
  // unless Typed: then the arguments, and the messages expected, go as written.
  bool Typed = false;
  TProgramResult Run(std::vector<std::string> args, const std::string& input = {}) {
    if (!Typed)
      for (auto& a : args) a = Native(a);
    return RunProgramFile(Program, args, Work, Root.Path(), input);
  }
  bool Made(const char* name) { return std::filesystem::exists(Work / Utf8Path(name)); }
  // Runs each case in a work folder holding only files (see MakeTree).
  void ExpectConverts(std::initializer_list<TArgumentsCase> cases, std::initializer_list<const char*> files) {
    for (const TArgumentsCase& c : cases) {
      std::filesystem::remove_all(Work);
      Files(files);
      const TProgramResult r = Run(c.Args);
      EXPECT_EQ(r.ExitCode, 0) << c.Name;
      EXPECT_EQ(r.Err, Said(Typed ? c.Err : Native(c.Err))) << c.Name;
      EXPECT_EQ(r.Out, "") << c.Name;
      for (const char* m : c.Made) EXPECT_TRUE(Made(m)) << c.Name << ": " << m;
      for (const char* m : c.NotMade) EXPECT_FALSE(Made(m)) << c.Name << ": " << m;
    }
  }

  // Messages as the program writes them: the tables write "quorvel: " before
  // each line, the program its own name ("Quorvel" on Windows).
  static std::string Said(std::string text) {
    std::string name = ToUtf8(ConverterFileName);
    if (name.ends_with(".exe")) name.resize(name.size() - 4);
    for (size_t at = 0; (at = text.find("quorvel: ", at)) != std::string::npos; at += name.size() + 2)
      if (at == 0 || text[at - 1] == '\n') text.replace(at, 7, name);
    return text;
  }

  static std::string Native(std::string text) {
    std::replace(text.begin(), text.end(), '/', static_cast<char>(std::filesystem::path::preferred_separator));
    return text;
  }
  // A path below the work folder as the program writes it in a message.
  std::string InWork(const char* name) { return ToUtf8((Work / Utf8Path(Native(name))).u16string()); }
};
