// The fixture of the file-set tests: a program folder with its settings,
// and a work folder for the files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/PathRules.h"
#include "engine/Config.h"
#include "engine/FileSet.h"
#include "engine/Quorvel.h"
#include "tests/TempDir.h"
#include "tests/TestDialogs.h"

// Records what a run tells, the paths relative to the work folder: the
// pages it kept, and every event in order.
class TKeptPages final : public TFileSetObserver {
 public:
  explicit TKeptPages(const TTempDir& work) : Work_(work) {}
  void Kept(const std::u16string& page) override {
    Pages.push_back(Relative(page));
    Events.push_back("kept " + Pages.back());
  }
  void Written(const std::u16string& source, const std::u16string& page) override {
    Events.push_back("wrote " + Relative(page) + " from " + Relative(source));
  }
  void PassedOver(const std::u16string& source, TPassReason reason) override {
    Events.push_back("passed over " + Relative(source) + " " + std::to_string(static_cast<int>(reason)));
  }
  void Listing(const std::u16string& folder) override { Events.push_back("listing " + Relative(folder)); }
  void NothingMatches(const std::u16string& pattern) override { Events.push_back("no match " + Relative(pattern)); }
  void Clear() {
    Pages.clear();
    Events.clear();
  }
  std::vector<std::string> Pages, Events;

 private:
  std::string Relative(const std::u16string& path) const {
    const std::string dir = U8(Work_.Dir());
    std::string relative = U8(path);
    if (relative.starts_with(dir)) relative.erase(0, dir.size());
    // "/" between the levels, as Tree names them.
    if (PathDelim == u'\\') std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
  }
  const TTempDir& Work_;
};

// A program folder with its settings, and a work folder for the files.
class FileSetTest : public ::testing::Test {
 protected:
  TTempDir Program, Work;
  TTestDialogs::TGuard Dialogs = TTestDialogs::Install();
  TKeptPages Kept{Work};
  bool Force = false;

  // Converts with the fixture's options, the work folder's names given as
  // "/"-separated paths below it.
  void Convert(std::string_view source, std::string_view destination) {
    TFileSetOptions options;
    options.Force = Force;
    options.Observer = &Kept;
    ConvertFiles(W(source), W(destination), options);
  }

  void SetUp() override { Start(""); }
  void TearDown() override {
    SetPageWorkers(0);
    Converter.reset();
  }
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
  // Every file below the work folder with its bytes, and every folder (with
  // none), named as Tree names them.
  std::map<std::string, std::string> Contents() {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(Work.Path())) {
      const std::string name = fs::relative(e.path(), Work.Path()).generic_string();
      if (e.is_symlink())
        all[name] = "link to " + fs::read_symlink(e.path()).generic_string();
      else if (e.is_directory())
        all[name + "/"] = "";
      else
        all[name] = ReadBytes(e.path());
    }
    return all;
  }
  // What a conversion leaves: the work folder's contents, the error it
  // raised (its type and message; empty for none) and the pages it kept.
  struct TOutcome {
    std::map<std::string, std::string> Contents;
    std::string Error;
    std::vector<std::string> Kept, Events;
  };
  // Empties the work folder, makes the files with make and runs convert
  // with workers pages written at once.
  template <typename Make, typename Convert>
  TOutcome Outcome(unsigned workers, Make make, Convert convert) {
    for (const auto& e : std::filesystem::directory_iterator(Work.Path())) std::filesystem::remove_all(e.path());
    make();
    TOutcome outcome;
    Kept.Clear();
    SetPageWorkers(workers);
    try {
      convert();
    } catch (const std::exception& e) {
      outcome.Error = std::string(typeid(e).name()) + ": " + e.what();
    }
    SetPageWorkers(0);
    outcome.Contents = Contents();
    outcome.Kept = Kept.Pages;
    outcome.Events = Kept.Events;
    return outcome;
  }
  // Makes and converts with one worker, then with two and four, and
  // expects the pooled runs to leave what the one-by-one run leaves.
  template <typename Make, typename Convert>
  void ExpectPooledAsOneByOne(Make make, Convert convert) {
    const TOutcome alone = Outcome(1, make, convert);
    for (unsigned workers : {2u, 4u}) {
      const TOutcome pooled = Outcome(workers, make, convert);
      EXPECT_EQ(pooled.Error, alone.Error) << workers << " workers";
      EXPECT_EQ(pooled.Contents, alone.Contents) << workers << " workers";
      EXPECT_EQ(pooled.Kept, alone.Kept) << workers << " workers";
      EXPECT_EQ(pooled.Events, alone.Events) << workers << " workers";
    }
  }
  std::u16string W(std::string_view name) { return Work.U(name); }
  std::string Title(std::string_view page) {
    const std::string text = ReadPage(Work / page);
    const size_t at = text.find("<TITLE>") + 7;
    return text.substr(at, text.find("</TITLE>") - at);
  }
};

using Paths = std::set<std::string>;
