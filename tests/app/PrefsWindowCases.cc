/*
 * Holds the preferences window tests that every view must pass, written against TWindowUnderTest.
 * Make asks the factory passed as the test parameter for a fresh folder and window. The tests
 * cover the title size mapping, everything OK writes and in what order, Restore Defaults, a failed
 * save, and how the template folder is kept.
 */
#include "tests/app/PrefsWindowCases.h"

#include <filesystem>

#include "engine/Config.h"

// Keeps only the boxes flagged as errors, in the order they were shown; any other box is left out.
std::vector<std::pair<std::string, std::string>> TWindowUnderTest::Errors() {
  std::vector<std::pair<std::string, std::string>> errors;
  for (const TTestDialogs::TBox& box : Dialogs->Boxes)
    if (box.Error) errors.emplace_back(box.Caption, box.Text);
  return errors;
}

namespace {

using C = TPrefsControl;

// Gives the control's form name for failure messages.
std::string Name(TPrefsControl c) { return std::string(PrefsControlName(c)); }

TEST_P(PrefsWindowCases, TitleSizeLoadsAndSaves) {
  struct TCase {
    const char* Stored;  // nullptr: no key
    const char16_t* Shown;
    int Index;
    const char* Saved;
  };
  // "h2" matches its item whatever its case. A stored value with no matching item ("H7", empty or
  // "free") shows "H4" with no item and saves "H4". A file with no TitleSize key selects item 3
  // instead.
  const TCase cases[] = {
      {"h2", u"H2", 1, "H2"}, {"H6", u"H6", 5, "H6"},    {"H7", u"H4", -1, "H4"},
      {"", u"H4", -1, "H4"},  {nullptr, u"H4", 3, "H4"}, {"free", u"H4", -1, "H4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "(none)");
    // Without a key the file still exists, since it holds Colors=0.
    auto w = Make(c.Stored ? std::string("TitleSize=") + c.Stored + "\n" : std::string("Colors=0\n"));
    EXPECT_EQ(w->View().Text(C::cbotitleSize), c.Shown);
    EXPECT_EQ(w->View().ItemIndex(C::cbotitleSize), c.Index);
    w->Logic().OkClicked();
    EXPECT_EQ(w->IniValue("TitleSize"), c.Saved);
  }
}

TEST_P(PrefsWindowCases, TitleSizeWithoutMatchEmptiesASelectedBox) {
  // Once an item is selected, a load that matches no size clears the selection. This empties the
  // text instead of showing "H4" as at first show.
  auto w = Make("TitleSize=H7\n");
  w->View().SetItemIndex(C::cbotitleSize, 1);
  w->Logic().LoadSettings();
  EXPECT_EQ(w->View().ItemIndex(C::cbotitleSize), -1);
  EXPECT_EQ(w->View().Text(C::cbotitleSize), u"");
}

// With no settings file, OK must close the window, write every key in the first-run order with the
// exact first-run bytes, and create an empty meta file.
TEST_P(PrefsWindowCases, OkWritesEveryOptionInOrder) {
  auto w = Make();
  w->Logic().OkClicked();
  EXPECT_TRUE(w->Closed());
  const std::string dir = U8(w->Dir.Dir());
  EXPECT_EQ(w->IniKeys(), FirstRunSavedKeys(dir));
  EXPECT_EQ(ReadBytes(w->Ini()), FirstRunSavedSettings(dir));
  EXPECT_TRUE(std::filesystem::exists(w->Meta()));
  EXPECT_EQ(ReadBytes(w->Meta()), "");
}

TEST_P(PrefsWindowCases, OkStoresWhatTheControlsHold) {
  auto w = Make();
  for (C c : {C::chkConfirmFN, C::chkHTMLLink, C::chkPre, C::chkUpper, C::chkLinksInNewWindow, C::chkColors,
              C::chkDefaultFont, C::chkFirstLineTitle})
    w->Set(c, !w->View().Checked(c));
  w->View().SetItemIndex(C::rgFormat, 1);
  w->View().SetItemIndex(C::cbotitleSize, 0);
  w->View().SetText(C::edtConversionMacro, u"%%BODY%%");
  w->View().SetText(C::edtTemplateFileName, u"/t/page.htm");
  w->View().SetColor(C::ccboBack, 0xC0C0C0);
  w->View().SetText(C::memMeta, u"x\ny");
  w->Logic().OkClicked();
  for (auto [key, value] : kChangedOptionsSaved) EXPECT_EQ(w->IniValue(key), value) << key;
  EXPECT_EQ(ReadBytes(w->Meta()), "x\r\ny\r\n");
  EXPECT_TRUE(AppConfig->Preformat);
  EXPECT_EQ(AppConfig->TemplateFileName, u"/t/page.htm");
  EXPECT_EQ(AppConfig->MetaTags, u"x\r\ny");
}

TEST_P(PrefsWindowCases, RestoreDefaultsEachClickNoSave) {
  auto w = Make(
      "Colors=1\nConfirmFilename=0\nQuorvelHyperlink=0\nFirstLineTitle=0\nPreformat=1\nDefaultFont=0\n"
      "UpperCaseTags=0\nLinksInNewWindow=1\nBackground=#000000\nText=#FFFFFF\nFormat=1\nFont=Courier\nFontSize=20\n"
      "ConversionMacro=%%X%%\nTemplateFileName=/t/t.htm\nTitleSize=H2\n",
      "<meta>\r\n");
  const std::string ini = ReadBytes(w->Ini());
  // Both checking and unchecking Restore Defaults must restore the defaults.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    w->Set(C::chkPre, true);  // undone by every click
    w->Set(C::chkDefaults, on);
    const std::pair<C, bool> checks[] = {{C::chkColors, false},  {C::chkConfirmFN, true},
                                         {C::chkHTMLLink, true}, {C::chkFirstLineTitle, true},
                                         {C::chkPre, false},     {C::chkDefaultFont, true},
                                         {C::chkUpper, false},   {C::chkLinksInNewWindow, true}};  // last two kept
    for (auto [c, checked] : checks) EXPECT_EQ(w->View().Checked(c), checked) << Name(c);
    EXPECT_FALSE(w->Enabled(C::ccboBack));
    EXPECT_FALSE(w->Enabled(C::edtFont));
    EXPECT_EQ(w->View().Text(C::edtFont), u"Tahoma");
    EXPECT_EQ(w->View().Font().Name, u"Tahoma");
    EXPECT_EQ(w->View().Font().Size, 8);
    for (const TFirstRunColor& c : kFirstRunColors) EXPECT_EQ(w->View().Color(c.Selector), c.Value) << c.Key;
    EXPECT_EQ(w->View().ItemIndex(C::rgFormat), 0);
    EXPECT_EQ(w->View().Text(C::edtConversionMacro), u"");
    EXPECT_EQ(w->View().Text(C::memMeta), u"");
    EXPECT_EQ(w->View().Text(C::cbotitleSize), u"H2");
    EXPECT_EQ(w->View().Text(C::edtTemplateFileName), u"/t/t.htm");
    // Restoring changes neither the file nor the configuration; the loop checks this after each
    // click.
    EXPECT_EQ(ReadBytes(w->Ini()), ini);
    EXPECT_FALSE(AppConfig->ConfirmFilename);
  }
  // Only OK saves what was restored.
  w->Logic().OkClicked();
  EXPECT_EQ(w->IniValue("ConfirmFilename"), "1");
  EXPECT_EQ(w->IniValue("FontSize"), "8");
  EXPECT_EQ(w->IniValue("Font"), "Tahoma");
  EXPECT_EQ(ReadBytes(w->Meta()), "");
}

TEST_P(PrefsWindowCases, SaveErrorIsShownAndTheWindowStays) {
  auto w = Make();
  // A folder where the settings file should be: refused even to root.
  std::filesystem::create_directory(w->Ini());
  w->Set(C::chkPre, true);
  w->Logic().OkClicked();
  EXPECT_FALSE(w->Closed());
  EXPECT_EQ(w->Dialogs->Boxes.size(), 1u);
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"Quorvel", "Unable to write to " + U8(w->Dir.Dir()) + "quorvel.Ini."}};
  EXPECT_EQ(w->Errors(), shown);
  // The configuration was already changed before the write failed. The meta file is never created,
  // so its save does not run after the failure.
  EXPECT_TRUE(AppConfig->Preformat);  // changed in memory all the same
  EXPECT_FALSE(std::filesystem::exists(w->Meta()));
}

TEST_P(PrefsWindowCases, TemplateFolderIsKept) {
  struct TCase {
    const char16_t* Picker;  // the picker's folder when the name changes
    const char16_t* Kept;    // LastTemplateFolderUsed then
  };
  // The picker's folder at the moment the name changes becomes LastTemplateFolderUsed; an empty
  // picker folder keeps the stored one.
  const TCase cases[] = {{u"/templates/", u"/templates/"}, {u"/picked/", u"/picked/"}, {u"", u"/templates/"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Picker));
    auto w = Make("LastDir=/conv/\nLastTemplateFolderUsed=/templates/\nTemplateFileName=/else/t.htm\n");
    // The picker starts at LastTemplateFolderUsed, not at LastDir or the template file's folder.
    EXPECT_EQ(w->View().PickerFolder(), u"/templates/");
    EXPECT_EQ(w->View().Text(C::edtTemplateFileName), u"/else/t.htm");
    w->View().SetPickerFolder(c.Picker);
    w->View().SetText(C::edtTemplateFileName, u"/other/x.htm");
    w->Logic().TemplateFileNameChanged();
    EXPECT_EQ(AppConfig->LastTemplateFolderUsed, c.Kept);
    w->Logic().OkClicked();
    EXPECT_EQ(w->IniValue("LastTemplateFolderUsed"), U8(c.Kept));
    // LastDir is saved unchanged.
    EXPECT_EQ(w->IniValue("LastDir"), "/conv/");
    EXPECT_EQ(w->IniValue("TemplateFileName"), "/other/x.htm");
  }
}

}  // namespace
