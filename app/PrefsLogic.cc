#include "app/PrefsLogic.h"

#include <algorithm>
#include <array>
#include <exception>

#include "app/ColorNames.h"
#include "common/VantrilStrings.h"
#include "engine/Config.h"
#include "shell/VantrilShell.h"

namespace {

using C = TPrefsControl;

constexpr std::u16string_view kVersionNumber = u"" QUORVEL_VERSION_TEXT;

// The format's item: line breaks for 0, paragraphs for any other value.
int FormatItem(int format) { return format >= 1 ? 1 : 0; }

// The title size's item: the letter case is ignored; -1 for none.
int TitleSizeItem(std::u16string_view text) {
  const auto* match = std::find_if(std::begin(kTitleSizes), std::end(kTitleSizes),
                                   [&](std::u16string_view item) { return SameTextAscii(item, text); });
  return match == std::end(kTitleSizes) ? -1 : int(match - std::begin(kTitleSizes));
}

// A color selector, the option it stands for, and that option's key.
struct TColorControl {
  TPrefsControl Selector;
  std::u16string TConfig::*Value;
  const TTextKey* Key;
};
namespace Keys = SettingsKeys;
constexpr std::array<TColorControl, 5> kColorControls = {{{C::ccboBack, &TConfig::BackgroundColor, &Keys::Background},
                                                          {C::ccboText, &TConfig::TextColor, &Keys::Text},
                                                          {C::ccboLinks, &TConfig::LinkColor, &Keys::Links},
                                                          {C::ccboActive, &TConfig::ActiveColor, &Keys::Active},
                                                          {C::ccboVisited, &TConfig::VisitedColor, &Keys::Visited}}};

// The controls that chkColors turns on and off.
constexpr TPrefsControl kColorsControls[] = {C::Label1,   C::Label2,   C::Label4,    C::Label5,     C::Label6,
                                             C::ccboBack, C::ccboText, C::ccboLinks, C::ccboActive, C::ccboVisited};

// A stored color's selector value; an empty text (no color) shows as the
// option's first-run color, not as the black that no match gives.
int32_t StoredColor(const std::u16string& text, const TTextKey& key) {
  return HtmlToColor(text.empty() ? key.Default : std::u16string_view(text));
}

}  // namespace

void TPrefsLogic::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    std::u16string text = FromUtf8(e.what());
    if (!text.empty() && text.back() != u'.') text += u'.';
    View.ShowError(u"Quorvel", text);
  }
}

void TPrefsLogic::Created() {
  Guarded([this] {
    // At creation the title size shows "H4" with no item selected.
    View.SetItemIndex(C::cbotitleSize, -1);
    View.SetText(C::cbotitleSize, u"H4");
    for (const TColorControl& c : kColorControls)
      View.SetAutomaticColor(c.Selector, HtmlToColor(c.Key->Default),
                             u"The first-run color, " + std::u16string(c.Key->Default));
  });
  Shown();
}

void TPrefsLogic::Shown() {
  View.SetText(C::lblVersion, View.LocaleNumber(kVersionNumber));
  Guarded([this] {
    LoadSettings();
    DefaultFontChanged();
    View.SetPickerFolder(AppConfig->LastTemplateFolderUsed);
  });
}

void TPrefsLogic::SetCheck(TPrefsControl c, bool on) {
  if (View.Checked(c) == on) return;
  View.SetChecked(c, on);
  CheckChanged(c);
}

void TPrefsLogic::CheckChanged(TPrefsControl c) {
  Guarded([this, c] {
    if (c == C::chkDefaults) RestoreDefaults();
    if (c == C::chkColors) ToggleColors();
    if (c == C::chkDefaultFont) DefaultFontChanged();
  });
}

void TPrefsLogic::LoadSettings() {
  const TConfig& config = *AppConfig;
  SetCheck(C::chkDefaults, false);
  SetCheck(C::chkColors, config.UseColors);
  ToggleColors();

  const int match = TitleSizeItem(config.TitleSize);
  if (match >= 0)
    View.SetItemIndex(C::cbotitleSize, match);
  else if (View.ItemIndex(C::cbotitleSize) >= 0)
    View.SetItemIndex(C::cbotitleSize, -1);  // empties the box

  SetCheck(C::chkConfirmFN, config.ConfirmFilename);
  SetCheck(C::chkHTMLLink, config.QuorvelHyperlink);
  SetCheck(C::chkFirstLineTitle, config.FirstLineTitle);
  SetCheck(C::chkPre, config.Preformat);
  SetCheck(C::chkDefaultFont, config.DefaultFont);
  SetCheck(C::chkUpper, config.UpperCaseTags);
  SetCheck(C::chkLinksInNewWindow, config.LinksInNewWindow);

  for (const TColorControl& c : kColorControls) View.SetColor(c.Selector, StoredColor(config.*c.Value, *c.Key));

  View.SetItemIndex(C::rgFormat, FormatItem(config.Formatting));
  View.SetFont(*config.Font);
  View.SetText(C::edtConversionMacro, config.ConversionMacro);
  if (View.Text(C::edtTemplateFileName) != config.TemplateFileName) {
    View.SetText(C::edtTemplateFileName, config.TemplateFileName);
    KeepPickerFolder();  // as a typed change does
  }
  View.SetText(C::edtFont, View.Font().Name);
  View.SetText(C::memMeta, LfLineBreaks(config.MetaTags));
}

void TPrefsLogic::SaveSettings() {
  TConfig& config = *AppConfig;
  config.UseColors = View.Checked(C::chkColors);
  config.TitleSize = View.Text(C::cbotitleSize);
  config.ConfirmFilename = View.Checked(C::chkConfirmFN);
  config.QuorvelHyperlink = View.Checked(C::chkHTMLLink);
  config.FirstLineTitle = View.Checked(C::chkFirstLineTitle);
  config.Preformat = View.Checked(C::chkPre);
  config.DefaultFont = View.Checked(C::chkDefaultFont);
  config.UpperCaseTags = View.Checked(C::chkUpper);
  config.LinksInNewWindow = View.Checked(C::chkLinksInNewWindow);
  for (const TColorControl& c : kColorControls) config.*c.Value = ColorToHtml(View.Color(c.Selector));
  config.Formatting = uint16_t(std::max(View.ItemIndex(C::rgFormat), 0));
  *config.Font = View.Font();
  config.ConversionMacro = View.Text(C::edtConversionMacro);
  config.TemplateFileName = View.Text(C::edtTemplateFileName);
  config.MetaTags = CrLfLineBreaks(View.Text(C::memMeta));
  config.SaveSettings();
}

void TPrefsLogic::ToggleColors() {
  const bool on = View.Checked(C::chkColors);
  for (TPrefsControl c : kColorsControls) View.SetEnabled(c, on);
}

void TPrefsLogic::OkClicked() {
  Guarded([this] {
    SaveSettings();
    View.Close();
  });
}

void TPrefsLogic::CancelClicked() {
  Guarded([this] {
    LoadSettings();
    View.Close();
  });
}

void TPrefsLogic::HelpClicked() {
  Guarded([] { LaunchFile(TConfig::HelpFileName()); });
}

void TPrefsLogic::RestoreDefaults() {
  // The first-run values, but for two that differ on purpose: the file name
  // is asked for and the font is 8 points. Upper-case tags, new windows for
  // links, the title size and the template file stay as they are.
  constexpr bool kConfirmFilename = true;
  constexpr int32_t kFontSize = 8;
  SetCheck(C::chkColors, Keys::Colors.Default);
  ToggleColors();
  SetCheck(C::chkConfirmFN, kConfirmFilename);
  SetCheck(C::chkHTMLLink, Keys::QuorvelHyperlink.Default);
  SetCheck(C::chkFirstLineTitle, Keys::FirstLineTitle.Default);
  SetCheck(C::chkPre, Keys::Preformat.Default);
  SetCheck(C::chkDefaultFont, Keys::DefaultFont.Default);
  DefaultFontChanged();
  View.SetText(C::edtFont, Keys::Font.Default);
  TFont font = View.Font();
  font.Name = Keys::Font.Default;
  font.Size = kFontSize;
  View.SetFont(font);
  for (const TColorControl& c : kColorControls) View.SetColor(c.Selector, HtmlToColor(c.Key->Default));
  View.SetItemIndex(C::rgFormat, FormatItem(Keys::Format.Default));
  View.SetText(C::edtConversionMacro, u"");
  View.SetText(C::memMeta, u"");
}

void TPrefsLogic::DefaultFontChanged() {
  const bool own = !View.Checked(C::chkDefaultFont);
  View.SetEnabled(C::edtFont, own);
  View.SetEnabled(C::spdbtnFont, own);
}

void TPrefsLogic::FontClicked() {
  Guarded([this] {
    View.ChooseFont();
    View.SetText(C::edtFont, View.Font().Name);
  });
}

void TPrefsLogic::TemplateFileNameChanged() {
  Guarded([this] { KeepPickerFolder(); });
}

void TPrefsLogic::KeepPickerFolder() {
  // Before Shown has set the picker's starting folder it is still empty;
  // copying it then would lose the remembered folder.
  std::u16string start = View.PickerFolder();
  if (!start.empty()) AppConfig->LastTemplateFolderUsed = std::move(start);
}
