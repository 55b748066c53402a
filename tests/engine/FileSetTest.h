// The fixture of the file-set tests: a program folder with its settings,
// and a work folder for the files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/Config.h"
#include "engine/FileSet.h"
#include "engine/Quorvel.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"

// A program folder with its settings, and a work folder for the files.
class FileSetTest : public ::testing::Test {
 protected:
  TTempDir Program, Work;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();

  void SetUp() override { Start(""); }
  void TearDown() override { Converter.reset(); }
  void Start(std::string_view options) {
    Converter.reset();
    WriteBytes(Program / "quorvel.Ini", "[Options]\n" + std::string(options));
    Converter = std::make_unique<TQuorvel>(Program.Dir());
  }
  void Files(std::initializer_list<const char*> names) { MakeTree(Work.Path(), names); }
  // Every file and folder below the work folder, "/" between the levels and
  // at the end of folders whatever the system's delimiter.
  std::set<std::string> Tree() {
    namespace fs = std::filesystem;
    std::set<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(Work.Path()))
      all.insert(fs::relative(e.path(), Work.Path()).generic_string() +
                 (e.is_directory() && !e.is_symlink() ? "/" : ""));
    return all;
  }
  std::u16string W(std::string_view name) { return Work.U(name); }
  std::string Title(std::string_view page) {
    const std::string text = ReadPage(Work / page);
    const size_t at = text.find("<TITLE>") + 7;
    return text.substr(at, text.find("</TITLE>") - at);
  }
};

using Paths = std::set<std::string>;
