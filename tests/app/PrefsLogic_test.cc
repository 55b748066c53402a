/*
 * Tests TPrefsLogic on a fake view that keeps each control's state in maps, so every rule can be
 * checked without a real window. TWindow builds the settings folder through its TWindowUnderTest
 * base, then calls Created and Shown on the logic in the same order the program does.
 * MakeFakeWindow also runs every shared PrefsWindowCases test on this fake view. The tests here
 * cover loading first-run and stored settings, the enabling rules, Cancel, the page encoding line,
 * Help, and the font dialog.
 */
#include "app/PrefsLogic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "platform/Dialogs.h"
#include "tests/app/PrefsWindowCases.h"

namespace {

using C = TPrefsControl;

// Gives the control's form name, so a failing check in a loop says which control it was.
std::string Name(TPrefsControl c) { return std::string(PrefsControlName(c)); }

// The controls as a map of states. Like a combo box with items, the title
// size starts at its first item, and -1 empties its text. Error boxes go
// through the dialogs, as a real window's do.
class TFakeView final : public TPrefsView {
 public:
  // A control that was never set reads as unchecked.
  std::map<C, bool> Checks;
  // Starts at "H1" to match the title size's item 0, so text and item agree before the logic
  // touches them.
  std::map<C, std::u16string> Texts{{C::cbotitleSize, u"H1"}};
  // ItemIndex reads through at(), so asking for a control that is absent here throws
  // std::out_of_range. The format group starts with no item (-1).
  std::map<C, int> Items{{C::cbotitleSize, 0}, {C::rgFormat, -1}};
  // Read through at() as well, so a color is only readable after the logic has set it.
  std::map<C, int32_t> Colors;
  // The color and tooltip given to each selector for its automatic color.
  std::map<C, std::pair<int32_t, std::u16string>> Automatic;
  // A control is enabled unless it has been disabled here; see Enabled below.
  std::map<C, bool> Disabled;
  std::u16string Folder;
  TFont FontValue;
  // By default this leaves the font as it was, like a dialog that is dismissed; tests replace it
  // to play a choice.
  std::function<void(TFont&)> FontDialog = [](TFont&) {};
  // Counts Close calls; TWindow::Closed is true from the first one.
  int Closes = 0;

  bool Checked(C c) const override { return Checks.count(c) && Checks.at(c); }
  void SetChecked(C c, bool on) override { Checks[c] = on; }
  std::u16string Text(C c) const override { return Texts.count(c) ? Texts.at(c) : u""; }
  void SetText(C c, std::u16string_view text) override { Texts[c] = text; }
  int ItemIndex(C c) const override { return Items.at(c); }
  void SetItemIndex(C c, int index) override {
    Items[c] = index;
    // Keeps the text in step with the item, as a combo box does. For example, index 3 shows
    // kTitleSizes[3], which FirstRunLoad expects to be "H4". Any negative index empties the text.
    if (c == C::cbotitleSize) Texts[c] = index < 0 ? u"" : kTitleSizes[index];
  }
  int32_t Color(C c) const override { return Colors.at(c); }
  void SetColor(C c, int32_t color) override { Colors[c] = color; }
  void SetAutomaticColor(C c, int32_t color, std::u16string_view tip) override {
    Automatic[c] = {color, std::u16string(tip)};
  }
  void SetEnabled(C c, bool on) override { Disabled[c] = !on; }
  // Marks the number, so that a test sees it went through the view.
  std::u16string LocaleNumber(std::u16string_view number) const override {
    // For example, "2.001" comes back as "<2.001>", as FirstRunLoad checks on lblVersion.
    return u"<" + std::u16string(number) + u">";
  }
  std::u16string PickerFolder() const override { return Folder; }
  void SetPickerFolder(std::u16string_view folder) override { Folder = folder; }
  TFont Font() const override { return FontValue; }
  void SetFont(const TFont& font) override { FontValue = font; }
  void ChooseFont() override { FontDialog(FontValue); }
  void Close() override { ++Closes; }
  // Goes through the global dialogs, so the boxes land in the test backend's Boxes list.
  void ShowError(std::u16string_view caption, std::u16string_view text) override { ::ShowError(caption, text); }

  // A control is enabled unless it has been disabled explicitly.
  bool Enabled(C c) const { return !(Disabled.count(c) && Disabled.at(c)); }
};

// A program folder and the window's logic on a fake view, created and
// shown as the Qt window is.
class TWindow final : public TWindowUnderTest {
 public:
  // The base writes the settings and meta files before the members exist. Created and Shown then
  // run in the body, after Fake and Logic_ are both built.
  explicit TWindow(std::string ini = {}, std::string meta = {}) : TWindowUnderTest(std::move(ini), std::move(meta)) {
    Logic_.Created();
    Logic_.Shown();
  }
  TFakeView Fake;

  TPrefsView& View() override { return Fake; }
  TPrefsLogic& Logic() override { return Logic_; }
  bool Enabled(C c) const override { return Fake.Enabled(c); }
  bool Closed() const override { return Fake.Closes > 0; }

 private:
  // Declared after Fake, so the reference it takes is to a view that is already constructed.
  TPrefsLogic Logic_{Fake};
};

std::unique_ptr<TWindowUnderTest> MakeFakeWindow(std::string ini, std::string meta) {
  return std::make_unique<TWindow>(std::move(ini), std::move(meta));
}
// Runs each PrefsWindowCases test on the fake view, with the prefix Fake.
INSTANTIATE_TEST_SUITE_P(Fake, PrefsWindowCases, testing::Values(&MakeFakeWindow));

TEST(PrefsLogic, ControlNamesAreTheFormsAndUnique) {
  EXPECT_EQ(PrefsControlName(C::chkConfirmFN), "chkConfirmFN");
  EXPECT_EQ(PrefsControlName(C::memMeta), "memMeta");
  EXPECT_EQ(PrefsControlName(C::bbtnHelp), "bbtnHelp");
  // Compares every pair once, so any repeated name fails the test.
  for (size_t i = 0; i < kPrefsControlCount; ++i)
    for (size_t j = i + 1; j < kPrefsControlCount; ++j) EXPECT_NE(kPrefsControlNames[i], kPrefsControlNames[j]);
}

// No settings file exists, so each control should show its first-run value.
TEST(PrefsLogic, FirstRunLoad) {
  TWindow w;
  const std::pair<C, bool> checks[] = {
      {C::chkConfirmFN, false}, {C::chkHTMLLink, true}, {C::chkFirstLineTitle, true},    {C::chkPre, false},
      {C::chkDefaults, false},  {C::chkUpper, true},    {C::chkLinksInNewWindow, false}, {C::chkColors, false},
      {C::chkDefaultFont, true}};
  for (auto [c, on] : checks) EXPECT_EQ(w.Fake.Checked(c), on) << Name(c);
  EXPECT_EQ(w.Fake.Text(C::cbotitleSize), u"H4");
  EXPECT_EQ(w.Fake.ItemIndex(C::cbotitleSize), 3);
  EXPECT_EQ(w.Fake.ItemIndex(C::rgFormat), 0);
  EXPECT_EQ(w.Fake.Text(C::edtFont), u"Tahoma");
  EXPECT_EQ(w.Fake.FontValue.Size, 9);
  EXPECT_EQ(w.Fake.Text(C::edtConversionMacro), u"");
  EXPECT_EQ(w.Fake.Text(C::edtTemplateFileName), u"");
  EXPECT_EQ(w.Fake.Text(C::memMeta), u"");
  EXPECT_EQ(w.Fake.Text(C::lblVersion), u"<2.001>");
  // The template picker starts in the program folder.
  EXPECT_EQ(w.Fake.Folder, w.Dir.Dir());
  for (const TFirstRunColor& c : kFirstRunColors) {
    EXPECT_EQ(w.Fake.Color(c.Selector), c.Value) << c.Key;
    // The tooltip joins a fixed prefix with the color's text, giving for example "The first-run
    // color, #FFFFFF".
    EXPECT_EQ(w.Fake.Automatic[c.Selector], std::make_pair(c.Value, u"The first-run color, " + std::u16string(c.Text)));
  }
  EXPECT_TRUE(w.Dialogs->Boxes.empty());
  EXPECT_EQ(w.Fake.Closes, 0);
}

// Created on its own, before any load, shows "H4" with no item selected. The stored H7 has not
// been read yet.
TEST(PrefsLogic, CreatedShowsH4WithNoItemBeforeAnyLoad) {
  TSettingsFolder folder("TitleSize=H7\n");
  TFakeView view;
  TPrefsLogic logic(view);
  logic.Created();
  EXPECT_EQ(view.ItemIndex(C::cbotitleSize), -1);
  EXPECT_EQ(view.Text(C::cbotitleSize), u"H4");
}

TEST(PrefsLogic, StoredValuesLoad) {
  TWindow w(
      "Colors=1\nConfirmFilename=1\nQuorvelHyperlink=0\nFirstLineTitle=0\nPreformat=1\nDefaultFont=0\n"
      "UpperCaseTags=0\nLinksInNewWindow=1\nBackground=#00CC00\nText=#ABCDEF\nLinks=\nFormat=2\nFont=Courier\n"
      "FontSize=20\nConversionMacro=%%X%%\nTemplateFileName=/t/t.htm\nLastTemplateFolderUsed=/templates/\n",
      "A\r\nB\rC\n");
  const std::pair<C, bool> checks[] = {
      {C::chkColors, true}, {C::chkConfirmFN, true},    {C::chkHTMLLink, false}, {C::chkFirstLineTitle, false},
      {C::chkPre, true},    {C::chkDefaultFont, false}, {C::chkUpper, false},    {C::chkLinksInNewWindow, true}};
  for (auto [c, on] : checks) EXPECT_EQ(w.Fake.Checked(c), on) << Name(c);
  const std::pair<C, int32_t> colors[] = {{C::ccboBack, 0x008000},    // through the color names
                                          {C::ccboText, 0x000000},    // no name: black
                                          {C::ccboLinks, 0xFF0000}};  // empty: the first-run color
  for (auto [c, value] : colors) EXPECT_EQ(w.Fake.Color(c), value) << Name(c);
  // The stored Format=2 shows as item 1.
  EXPECT_EQ(w.Fake.ItemIndex(C::rgFormat), 1);
  EXPECT_EQ(w.Fake.Text(C::edtFont), u"Courier");
  EXPECT_EQ(w.Fake.FontValue.Size, 20);
  EXPECT_EQ(w.Fake.Text(C::edtConversionMacro), u"%%X%%");
  EXPECT_EQ(w.Fake.Text(C::edtTemplateFileName), u"/t/t.htm");
  EXPECT_EQ(w.Fake.Text(C::memMeta), u"A\nB\nC\n");
  // The picker starts at LastTemplateFolderUsed.
  EXPECT_EQ(w.Fake.Folder, u"/templates/");
}

TEST(PrefsLogic, EnablingRules) {
  struct TCase {
    bool Colors, DefaultFont;
  };
  const C colorControls[] = {C::Label1,   C::Label2,   C::Label4,    C::Label5,     C::Label6,
                             C::ccboBack, C::ccboText, C::ccboLinks, C::ccboActive, C::ccboVisited};
  // All four combinations, each on a fresh window, first through check changes and then through
  // values loaded from a file.
  for (TCase c : {TCase{false, true}, TCase{true, true}, TCase{true, false}, TCase{false, false}}) {
    SCOPED_TRACE(std::to_string(c.Colors) + std::to_string(c.DefaultFont));
    TWindow w;
    w.Set(C::chkColors, c.Colors);
    w.Set(C::chkDefaultFont, c.DefaultFont);
    for (C control : colorControls) EXPECT_EQ(w.Fake.Enabled(control), c.Colors) << Name(control);
    EXPECT_EQ(w.Fake.Enabled(C::edtFont), !c.DefaultFont);
    EXPECT_EQ(w.Fake.Enabled(C::spdbtnFont), !c.DefaultFont);
    // The rules hold for stored values too.
    TWindow stored(std::string("Colors=") + (c.Colors ? "1" : "0") + "\nDefaultFont=" + (c.DefaultFont ? "1" : "0") +
                   "\n");
    for (C control : colorControls) EXPECT_EQ(stored.Fake.Enabled(control), c.Colors) << Name(control);
    EXPECT_EQ(stored.Fake.Enabled(C::edtFont), !c.DefaultFont);
  }
}

TEST(PrefsLogic, CancelWritesNothingAndReloads) {
  struct TCase {
    const char* Ini;  // empty: no file
    const char* Meta;
  };
  // Two cases: no settings file at all, and a file with stored values.
  for (TCase c : {TCase{"", ""}, TCase{"Colors=1\nTitleSize=H2\n", "<meta a>\r\n"}}) {
    SCOPED_TRACE(c.Ini);
    TWindow w(c.Ini, c.Meta);
    const bool hadIni = std::filesystem::exists(w.Ini());
    const std::string ini = hadIni ? ReadBytes(w.Ini()) : "";
    const bool colors = w.Fake.Checked(C::chkColors);
    const std::u16string memo = w.Fake.Text(C::memMeta);
    w.Set(C::chkColors, !colors);
    w.Set(C::chkPre, true);
    w.Set(C::chkDefaults, true);
    w.Fake.SetText(C::memMeta, u"other");
    w.Fake.SetItemIndex(C::cbotitleSize, 5);
    // Cancel must close the window once, leave the file's bytes as they were, and reload every
    // control from the settings. This includes the Restore Defaults check and the title size.
    w.Logic().CancelClicked();
    EXPECT_EQ(w.Fake.Closes, 1);
    EXPECT_EQ(std::filesystem::exists(w.Ini()), hadIni);
    if (hadIni) {
      EXPECT_EQ(ReadBytes(w.Ini()), ini);
    }
    EXPECT_EQ(w.Fake.Checked(C::chkColors), colors);
    EXPECT_FALSE(w.Fake.Checked(C::chkPre));
    EXPECT_FALSE(w.Fake.Checked(C::chkDefaults));
    EXPECT_EQ(w.Fake.Text(C::memMeta), memo);
    EXPECT_EQ(w.Fake.Text(C::cbotitleSize), hadIni ? u"H2" : u"H4");
    // The changes never reach the shared configuration.
    EXPECT_FALSE(AppConfig->Preformat);
  }
}

// The window does not know the page encoding: OK keeps its line as it was
// written by hand, before the window opened or while it was open, and
// Restore Defaults does not touch it.
TEST(PrefsLogic, OkKeepsThePageEncodingAsItIs) {
  {
    // The page encoding line is written by hand before the window opens. Restore Defaults and then
    // OK must keep it first and in its own spelling.
    TWindow w("PageEncoding = \"utf-8\"\nColors=1\n");
    w.Set(C::chkDefaults, true);
    w.Logic().OkClicked();
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // these lines.
    EXPECT_EQ(ReadBytes(w.Ini()).rfind(ProfileText("[Options]\nPageEncoding = \"utf-8\"\nColors=0\n"), 0), 0u);
    EXPECT_EQ(AppConfig->PageEncoding, TTextEncoding::Utf8);
  }
  TWindow w;
  // Here the line is written while the window is open. OK then keeps it, followed by the first-run
  // settings without their first line.
  WriteBytes(w.Ini(), "[Options]\nPageEncoding=UTF-8\n");
  w.Logic().OkClicked();
  const std::string saved = FirstRunSavedSettings(U8(w.Dir.Dir()));
  EXPECT_EQ(ReadBytes(w.Ini()), ProfileText("[Options]\nPageEncoding=UTF-8\n") + saved.substr(saved.find('\n') + 1));
}

TEST(PrefsLogic, HelpOpensThePageAndTheWindowStays) {
  TWindow w;
  // The launch fails, so the failure shows a Launch Error box.
  w.Shell->Code = ShellFileNotFound;
  w.Logic().HelpClicked();
  ASSERT_EQ(w.Shell->Requests.size(), 1u);
  // The help page is quorvel.htm in the program folder.
  EXPECT_EQ(w.Shell->Requests[0], U8(w.Dir.Dir()) + "quorvel.htm");
  ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(w.Dialogs->Boxes[0].Caption, "Launch Error");
  EXPECT_EQ(w.Fake.Closes, 0);
}

TEST(PrefsLogic, FontDialogChoiceShowsAndSaves) {
  TWindow w("DefaultFont=0\nFont=Courier\nFontSize=10\n");
  // Plays a font dialog in which the user picks a face, a size and a style.
  w.Fake.FontDialog = [](TFont& font) {
    font.Name = u"Chosen Face";
    font.Size = 14;
    font.Style = fsBold | fsItalic;
  };
  w.Logic().FontClicked();
  EXPECT_EQ(w.Fake.Text(C::edtFont), u"Chosen Face");
  // The chosen font only changes the view; the configuration still holds the stored Courier.
  EXPECT_EQ(AppConfig->Font->Name, u"Courier");  // nothing reaches the settings before OK
  w.Fake.SetText(C::edtFont, u"Typed Face");     // the edit's text is only shown
  w.Logic().OkClicked();
  // The saved face is the dialog's choice, not the text typed into the edit.
  EXPECT_EQ(w.IniValue("Font"), "Chosen Face");
  EXPECT_EQ(w.IniValue("FontSize"), "14");
  EXPECT_EQ(w.IniValue("FontStyle"), "3");
}

}  // namespace
