// What the preferences window decides, free of any toolkit: the settings
// into the controls and back, the enabling rules, Restore Defaults, the
// template picker's folder, OK / Cancel / Help and the save-error box. A
// window is a thin view that implements TPrefsView and forwards its events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Font.h"

// The window's controls the logic reads or sets.
enum class TPrefsControl : uint8_t {
  chkConfirmFN,
  chkHTMLLink,
  chkFirstLineTitle,
  chkPre,
  chkDefaults,
  chkUpper,
  chkLinksInNewWindow,
  chkColors,
  chkDefaultFont,
  rgFormat,
  edtConversionMacro,
  edtTemplateFileName,
  ccboBack,
  ccboText,
  ccboLinks,
  ccboActive,
  ccboVisited,
  Label1,
  Label2,
  Label4,
  Label5,
  Label6,
  cbotitleSize,
  edtFont,
  spdbtnFont,
  memMeta,
  lblVersion,
  bbtnOK,
  bbtnCancel,
  bbtnHelp,
};
inline constexpr size_t kPrefsControlCount = size_t(TPrefsControl::bbtnHelp) + 1;

// Each control's name, as the window's form and its tests know it.
inline constexpr std::string_view kPrefsControlNames[kPrefsControlCount] = {"chkConfirmFN",
                                                                            "chkHTMLLink",
                                                                            "chkFirstLineTitle",
                                                                            "chkPre",
                                                                            "chkDefaults",
                                                                            "chkUpper",
                                                                            "chkLinksInNewWindow",
                                                                            "chkColors",
                                                                            "chkDefaultFont",
                                                                            "rgFormat",
                                                                            "edtConversionMacro",
                                                                            "edtTemplateFileName",
                                                                            "ccboBack",
                                                                            "ccboText",
                                                                            "ccboLinks",
                                                                            "ccboActive",
                                                                            "ccboVisited",
                                                                            "Label1",
                                                                            "Label2",
                                                                            "Label4",
                                                                            "Label5",
                                                                            "Label6",
                                                                            "cbotitleSize",
                                                                            "edtFont",
                                                                            "spdbtnFont",
                                                                            "memMeta",
                                                                            "lblVersion",
                                                                            "bbtnOK",
                                                                            "bbtnCancel",
                                                                            "bbtnHelp"};
constexpr std::string_view PrefsControlName(TPrefsControl c) { return kPrefsControlNames[size_t(c)]; }

// The title-size combo box's items, in order.
inline constexpr std::u16string_view kTitleSizes[] = {u"H1", u"H2", u"H3", u"H4", u"H5", u"H6"};

// The controls as the logic sees them. Setting a state from here runs no
// event back into the logic; the logic runs its own handlers.
class TPrefsView {
 public:
  virtual ~TPrefsView() = default;

  // Check boxes.
  virtual bool Checked(TPrefsControl c) const = 0;
  virtual void SetChecked(TPrefsControl c, bool on) = 0;
  // Edits, the file-name edit, the combo box's edit text, the memo (lines
  // end with "\n") and labels.
  virtual std::u16string Text(TPrefsControl c) const = 0;
  virtual void SetText(TPrefsControl c, std::u16string_view text) = 0;
  // The selected item of the combo box or the radio group, -1 for none;
  // -1 empties the combo box's text.
  virtual int ItemIndex(TPrefsControl c) const = 0;
  virtual void SetItemIndex(TPrefsControl c, int index) = 0;
  // Color selectors (0x00BBGGRR), and the color their "Automatic" picks.
  virtual int32_t Color(TPrefsControl c) const = 0;
  virtual void SetColor(TPrefsControl c, int32_t color) = 0;
  virtual void SetAutomaticColor(TPrefsControl c, int32_t color, std::u16string_view toolTip) = 0;
  virtual void SetEnabled(TPrefsControl c, bool on) = 0;
  // A number with three decimals ("2.001") as the user's locale writes it.
  virtual std::u16string LocaleNumber(std::u16string_view number) const = 0;
  // The template picker's starting folder.
  virtual std::u16string PickerFolder() const = 0;
  virtual void SetPickerFolder(std::u16string_view folder) = 0;
  // The font the options get on OK, and the font dialog (with Apply) that changes it.
  virtual TFont Font() const = 0;
  virtual void SetFont(const TFont& font) = 0;
  virtual void ChooseFont() = 0;
  // Closes the window, saving nothing.
  virtual void Close() = 0;
  virtual void ShowError(std::u16string_view caption, std::u16string_view text) = 0;
};

// Reads and writes AppConfig through a view.
class TPrefsLogic {
 public:
  explicit TPrefsLogic(TPrefsView& view) : View(view) {}

  // The view's events. Each shows an error it meets in a box; the window stays.
  void Created();                      // the controls' first state, then Shown()
  void Shown();                        // the settings and the version into the controls
  void CheckChanged(TPrefsControl c);  // any change of a check box's state, by code or by the user
  void OkClicked();
  void CancelClicked();
  void HelpClicked();
  void FontClicked();
  void TemplateFileNameChanged();  // by the user or the picker

  // Controls from AppConfig.
  void LoadSettings();
  // AppConfig from the controls, then AppConfig to disk. Raises what
  // TConfig::SaveSettings raises; AppConfig is changed in memory by then.
  void SaveSettings();
  // The color labels and selectors are enabled exactly while chkColors is checked.
  void ToggleColors();

 private:
  // Sets a check box and, when its state changes, runs its handler.
  void SetCheck(TPrefsControl c, bool on);
  void RestoreDefaults();
  void DefaultFontChanged();
  // The picker's starting folder becomes the remembered template folder.
  void KeepPickerFolder();
  void Guarded(const std::function<void()>& handler);

  TPrefsView& View;
};
