// The preferences window's tests that hold for every view of TPrefsLogic,
// written once over the view: each test program runs them on its own view
// with INSTANTIATE_TEST_SUITE_P(Name, PrefsWindowCases, testing::Values(&Make)).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PrefsLogic.h"
#include "tests/app/SettingsFolder.h"

// A program folder and a preferences window on it, created and shown as
// the program does; the window's view and logic, and what only the real
// controls tell.
class TWindowUnderTest : public TSettingsFolder {
 public:
  TWindowUnderTest(std::string ini, std::string meta) : TSettingsFolder(std::move(ini), std::move(meta)) {}
  virtual ~TWindowUnderTest() = default;

  virtual TPrefsView& View() = 0;
  virtual TPrefsLogic& Logic() = 0;
  virtual bool Enabled(TPrefsControl c) const = 0;
  // OK or Cancel has closed the window.
  virtual bool Closed() const = 0;

  // The error boxes shown, as caption and text.
  std::vector<std::pair<std::string, std::string>> Errors();
  // A check box changed by the user.
  void Set(TPrefsControl c, bool on) {
    View().SetChecked(c, on);
    Logic().CheckChanged(c);
  }
};

// Makes a window on a fresh program folder whose settings file holds the
// lines ini (none: no file) and whose meta tags file holds meta.
using TWindowFactory = std::unique_ptr<TWindowUnderTest> (*)(std::string ini, std::string meta);

// The window cases, run on the view the factory makes.
class PrefsWindowCases : public testing::TestWithParam<TWindowFactory> {
 protected:
  std::unique_ptr<TWindowUnderTest> Make(std::string ini = {}, std::string meta = {}) const {
    return GetParam()(std::move(ini), std::move(meta));
  }
};

// Each selector, its key, and its first-run color as value and text.
struct TFirstRunColor {
  TPrefsControl Selector;
  const char* Key;
  int32_t Value;
  const char16_t* Text;
};
inline constexpr TFirstRunColor kFirstRunColors[] = {{TPrefsControl::ccboBack, "Background", 0xFFFFFF, u"#FFFFFF"},
                                                     {TPrefsControl::ccboText, "Text", 0x000000, u"#000000"},
                                                     {TPrefsControl::ccboLinks, "Links", 0xFF0000, u"#0000FF"},
                                                     {TPrefsControl::ccboActive, "Active", 0x0000FF, u"#FF0000"},
                                                     {TPrefsControl::ccboVisited, "Visited", 0x800080, u"#663399"}};

// The settings OK writes after every check box is turned over, paragraphs,
// H1, a macro, a template file and a silver background were chosen.
inline constexpr std::pair<const char*, const char*> kChangedOptionsSaved[] = {
    {"ConfirmFilename", "1"}, {"QuorvelHyperlink", "0"},       {"Preformat", "1"},
    {"UpperCaseTags", "0"},   {"LinksInNewWindow", "1"},       {"Colors", "1"},
    {"DefaultFont", "0"},     {"FirstLineTitle", "0"},         {"Format", "1"},
    {"TitleSize", "H1"},      {"ConversionMacro", "%%BODY%%"}, {"TemplateFileName", "/t/page.htm"},
    {"Background", "#CCCCCC"}};
