// The preferences window on Windows: every option of AppConfig in a
// control of the system's dialog manager, with defaults on request, the
// help page, and OK to save.
#pragma once

#include <windows.h>

#include <string>

#include "app/PrefsLogic.h"

// Each control's dialog item id: OK and Cancel have the system's ids, so
// that Enter and Escape press them; the others follow in the table's order.
constexpr int PrefsControlId(TPrefsControl c) {
  return c == TPrefsControl::bbtnOK ? IDOK : c == TPrefsControl::bbtnCancel ? IDCANCEL : 1000 + int(c);
}
// The buttons of the format group ("Line Breaks", "Paragraphs") and the
// template field's picker button.
inline constexpr int kFormatItemId = 1100, kPickerId = 1110;

// The program's main window in the interactive start: the Windows view of
// TPrefsLogic, which reads the options from AppConfig on creation, on show
// and on Cancel, and writes them back (to AppConfig and to disk) only on OK.
class TfrmPrefs final : private TPrefsView {
 public:
  TfrmPrefs();
  ~TfrmPrefs() override;
  TfrmPrefs(const TfrmPrefs&) = delete;
  TfrmPrefs& operator=(const TfrmPrefs&) = delete;

  // Makes the window, hidden, in the middle of the screen; false when no
  // window can be made (no desktop).
  bool Create();
  // Makes the window and shows it; false as Create.
  bool Show();
  // Runs the window's events until it is closed (by OK, Cancel or its close box).
  void Run();
  HWND Handle() const { return Window_; }
  // The view and its logic, for tests that drive the window through them.
  TPrefsView& View() { return *this; }
  TPrefsLogic& Logic() { return Logic_; }

 private:
  // TPrefsView.
  bool Checked(TPrefsControl c) const override;
  void SetChecked(TPrefsControl c, bool on) override;
  std::u16string Text(TPrefsControl c) const override;
  void SetText(TPrefsControl c, std::u16string_view text) override;
  int ItemIndex(TPrefsControl c) const override;
  void SetItemIndex(TPrefsControl c, int index) override;
  int32_t Color(TPrefsControl c) const override;
  void SetColor(TPrefsControl c, int32_t color) override;
  void SetAutomaticColor(TPrefsControl c, int32_t color, std::u16string_view toolTip) override;
  void SetEnabled(TPrefsControl c, bool on) override;
  std::u16string LocaleNumber(std::u16string_view number) const override;
  std::u16string PickerFolder() const override;
  void SetPickerFolder(std::u16string_view folder) override;
  TFont Font() const override;
  void SetFont(const TFont& font) override;
  void ChooseFont() override;
  void Close() override;
  void ShowError(std::u16string_view caption, std::u16string_view text) override;

  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Created();
  void Command(WORD id, WORD code);
  // The open-file dialog for the template field.
  void PickTemplate();
  // The font dialog with its Apply button; Apply and OK take the choice in.
  static UINT_PTR CALLBACK FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Item(TPrefsControl c) const { return ::GetDlgItem(Window_, PrefsControlId(c)); }

  HWND Window_ = nullptr;
  HFONT BoldFont_ = nullptr;
  HWND ToolTips_ = nullptr;
  TFont Font_;
  std::u16string PickerFolder_;
  // Above zero while the view itself changes a control, so that its
  // change notification does not reach the logic.
  int Quiet_ = 0;
  TPrefsLogic Logic_{*this};
};
