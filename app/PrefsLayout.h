// The preferences window's layout, for every toolkit's view alike: each
// item's kind, name, place and size in pixels, and caption, in one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/PrefsLogic.h"

// What an item of the window is; each view makes its own control of each kind.
enum class TPrefsItemKind : uint8_t {
  Group,          // a titled frame around the items that name it as their group
  RadioGroup,     // a titled frame of radio buttons, one of which is selected
  Radio,          // a button of its radio group
  Check,          // a check box
  Label,          // a text
  Edit,           // a one-line edit
  FileNameEdit,   // a one-line edit with a "..." button at its right that picks a file
  Combo,          // an editable combo box of the title sizes
  ColorSelector,  // a color selector
  FontButton,     // the button that opens the font dialog; its text is its tool tip
  Memo,           // a multi-line edit, its lines wrapped at its width
  Button,         // a push button
  DefaultButton,  // the push button that Enter presses
};

// One item: where it stands in the window's client area (not in its group),
// the group it lies in (empty: none), and its caption.
struct TPrefsItem {
  TPrefsItemKind Kind;
  std::string_view Name;
  std::string_view Group;
  int X, Y, Width, Height;
  std::u16string_view Text;
};

inline constexpr std::u16string_view kPrefsTitle = u"Quorvel Preferences";
// The window's face and size, for which the boxes are sized in pixels.
inline constexpr std::u16string_view kPrefsFontFace = u"Arial";
inline constexpr int kPrefsFontPoints = 8;
inline constexpr int kPrefsClientWidth = 433, kPrefsClientHeight = 420;
// The file-name edit's "..." button: as wide as it is high less one, at the edit's right.
inline constexpr int PrefsPickerWidth(const TPrefsItem& edit) { return edit.Height + 1; }

// The items in the order of the Tab key; a group comes before what it holds.
inline constexpr TPrefsItem kPrefsItems[] = {
    {TPrefsItemKind::Group, "gbSettings", "", 8, 4, 209, 164, u"Program Settings"},
    {TPrefsItemKind::Check, "chkConfirmFN", "gbSettings", 18, 22, 190, 17, u"Confirm Filename"},
    {TPrefsItemKind::Check, "chkHTMLLink", "gbSettings", 18, 42, 190, 17, u"Add Quorvel Hyperlink"},
    {TPrefsItemKind::Check, "chkFirstLineTitle", "gbSettings", 18, 62, 190, 17, u"First Line is Title"},
    {TPrefsItemKind::Check, "chkPre", "gbSettings", 18, 82, 190, 17, u"Preformat"},
    {TPrefsItemKind::Check, "chkDefaults", "gbSettings", 18, 102, 190, 17, u"Restore Defaults"},
    {TPrefsItemKind::Check, "chkUpper", "gbSettings", 18, 122, 190, 17, u"Uppercase Tags"},
    {TPrefsItemKind::Check, "chkLinksInNewWindow", "gbSettings", 18, 142, 190, 17, u"Open Links In New Window"},
    {TPrefsItemKind::RadioGroup, "rgFormat", "", 8, 172, 209, 40, u"Formatting"},
    {TPrefsItemKind::Radio, "", "rgFormat", 18, 188, 95, 17, u"Line Breaks"},
    {TPrefsItemKind::Radio, "", "rgFormat", 114, 188, 95, 17, u"Paragraphs"},
    {TPrefsItemKind::Group, "gbTemplate", "", 8, 216, 209, 96, u"Template Settings"},
    {TPrefsItemKind::Label, "lblMacroName", "gbTemplate", 18, 232, 189, 14, u"Macro Name"},
    {TPrefsItemKind::Edit, "edtConversionMacro", "gbTemplate", 18, 247, 189, 21, u""},
    {TPrefsItemKind::Label, "lblTemplateFile", "gbTemplate", 18, 271, 189, 14, u"Template File"},
    {TPrefsItemKind::FileNameEdit, "edtTemplateFileName", "gbTemplate", 18, 286, 189, 21, u""},
    {TPrefsItemKind::Group, "gbColours", "", 224, 4, 201, 164, u"Colors"},
    {TPrefsItemKind::Check, "chkColors", "gbColours", 234, 22, 180, 17, u"Enable Colors"},
    {TPrefsItemKind::Label, "Label1", "gbColours", 234, 48, 80, 14, u"Background:"},
    {TPrefsItemKind::ColorSelector, "ccboBack", "gbColours", 316, 44, 99, 22, u""},
    {TPrefsItemKind::Label, "Label2", "gbColours", 234, 72, 80, 14, u"Normal Text:"},
    {TPrefsItemKind::ColorSelector, "ccboText", "gbColours", 316, 68, 99, 22, u""},
    {TPrefsItemKind::Label, "Label4", "gbColours", 234, 96, 80, 14, u"Normal Links:"},
    {TPrefsItemKind::ColorSelector, "ccboLinks", "gbColours", 316, 92, 99, 22, u""},
    {TPrefsItemKind::Label, "Label5", "gbColours", 234, 120, 80, 14, u"Active Links:"},
    {TPrefsItemKind::ColorSelector, "ccboActive", "gbColours", 316, 116, 99, 22, u""},
    {TPrefsItemKind::Label, "Label6", "gbColours", 234, 144, 80, 14, u"Visited Links:"},
    {TPrefsItemKind::ColorSelector, "ccboVisited", "gbColours", 316, 140, 99, 22, u""},
    {TPrefsItemKind::Group, "gbTitleSize", "", 224, 172, 201, 40, u"Title Size"},
    {TPrefsItemKind::Combo, "cbotitleSize", "gbTitleSize", 234, 186, 181, 21, u""},
    {TPrefsItemKind::Group, "gbFont", "", 224, 216, 201, 96, u"Font"},
    {TPrefsItemKind::Check, "chkDefaultFont", "gbFont", 234, 236, 180, 17, u"Default Font"},
    {TPrefsItemKind::Edit, "edtFont", "gbFont", 234, 262, 157, 21, u""},
    {TPrefsItemKind::FontButton, "spdbtnFont", "gbFont", 394, 262, 21, 21, u"Change Font"},
    {TPrefsItemKind::Group, "gbMeta", "", 8, 316, 417, 68, u"Meta Tags"},
    {TPrefsItemKind::Memo, "memMeta", "gbMeta", 16, 332, 401, 46, u""},
    {TPrefsItemKind::Label, "lblVersion", "", 8, 396, 120, 14, u""},
    {TPrefsItemKind::DefaultButton, "bbtnOK", "", 188, 390, 75, 25, u"OK"},
    {TPrefsItemKind::Button, "bbtnCancel", "", 269, 390, 75, 25, u"Cancel"},
    {TPrefsItemKind::Button, "bbtnHelp", "", 350, 390, 75, 25, u"&Help"},
};

// The logic's control an item is, if any.
constexpr std::optional<TPrefsControl> PrefsControlOf(const TPrefsItem& item) {
  for (size_t i = 0; i < kPrefsControlCount; ++i)
    if (kPrefsControlNames[i] == item.Name) return TPrefsControl(i);
  return std::nullopt;
}

// The item named name; null when there is none.
constexpr const TPrefsItem* PrefsItem(std::string_view name) {
  for (const TPrefsItem& item : kPrefsItems)
    if (item.Name == name) return &item;
  return nullptr;
}
