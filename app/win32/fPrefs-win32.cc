/*
 * Builds the preferences window in memory from the shared layout table, runs it as a modeless
 * dialog with its own message loop, and serves TPrefsLogic as its view by reading and writing the
 * system controls. Create turns kPrefsItems into a dialog template. Proc routes messages through
 * the TfrmPrefs pointer kept in DWLP_USER, and Handle passes creation, showing, button clicks and
 * the template field's edits on to the logic. Quiet_ silences the field's change handler while the
 * logic writes text itself. Font_ holds the font between the logic and the font dialog, whose
 * Apply button writes into it through FontHook.
 */
#include "app/win32/fPrefs-win32.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
// The view's ChooseFont is no call of the system's, which is named in full.
#undef ChooseFont

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PrefsLayout.h"
#include "app/win32/ColorSelector-win32.h"
#include "common/VantrilStrings.h"
#include "platform/DialogTemplate-win32.h"
#include "platform/Dialogs.h"

namespace {

using C = TPrefsControl;

// Converts between the UTF-16 strings and the wide Windows calls, relying on wchar_t being 16 bits
// on Windows.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
const char16_t* U(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }

// The styles shared by every check box and every single-line field.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_TABSTOP;
// The title-size box's height takes in its dropped list.
constexpr int kDroppedListHeight = 129;
// The items that are no control of the logic's, numbered in the table's order.
constexpr int kFirstOtherId = 900;

// One item of the window as the dialog manager makes it: its class (a
// system atom, or a registered class's name), style, place and size in
// pixels, and text.
struct TItem {
  // The logic control's id, kFormatItemId plus n for the nth radio button, kPickerId for the
  // picker, or a number counted up from kFirstOtherId for the rest.
  int Id;
  // An Atom of 0 means ClassName names a registered class; otherwise ClassName is null.
  WORD Atom;
  const char16_t* ClassName;
  DWORD Style;
  DWORD ExStyle;
  // In pixels, as in the layout table; Created moves each item to them.
  int X, Y, Width, Height;
  std::u16string Text;
};

constexpr int Id(C c) { return PrefsControlId(c); }
constexpr WORD kButton = TDialogTemplate::Button, kEdit = TDialogTemplate::Edit, kStatic = TDialogTemplate::Static,
               kCombo = TDialogTemplate::ComboBox;

// The layout's items as system controls, in the order of the Tab key. The
// radio buttons are one group of the arrow keys: the item after them
// starts the next.
std::vector<TItem> MakeItems() {
  using K = TPrefsItemKind;
  std::vector<TItem> items;
  // radios gives each radio button the next id after kFormatItemId; ItemIndex and SetItemIndex
  // read only the first two.
  int radios = 0, other = kFirstOtherId;
  bool afterRadio = false;
  for (const TPrefsItem& item : kPrefsItems) {
    const std::optional<C> control = PrefsControlOf(item);
    // Ids depend only on the table's order, so Create and Created, which both walk Items, agree on
    // them.
    const int id = control ? Id(*control) : item.Kind == K::Radio ? kFormatItemId + radios++ : other++;
    const std::u16string text(item.Text);
    TItem made{id, kButton, nullptr, 0, 0, item.X, item.Y, item.Width, item.Height, text};
    switch (item.Kind) {
      case K::Group:
      case K::RadioGroup: made.Style = BS_GROUPBOX; break;
      // Only the first radio button of a run starts a group and is a tab stop, and the arrow keys
      // move among the rest.
      case K::Radio: made.Style = BS_AUTORADIOBUTTON | (afterRadio ? 0 : WS_GROUP | WS_TABSTOP); break;
      case K::Check: made.Style = kCheck; break;
      case K::Label: made.Atom = kStatic, made.Style = SS_LEFT; break;
      case K::Edit:
      case K::FileNameEdit: made.Atom = kEdit, made.Style = kField, made.ExStyle = WS_EX_CLIENTEDGE; break;
      case K::Combo:
        made.Atom = kCombo, made.Style = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        // A combo box's template height includes its dropped list, so the list opens this many
        // pixels tall.
        made.Height += kDroppedListHeight;
        break;
      case K::ColorSelector: made.Atom = 0, made.ClassName = kColorSelectorClass, made.Style = WS_TABSTOP; break;
      // Owner-drawn by DrawFontButton, so the table's text is not shown.
      case K::FontButton: made.Style = BS_OWNERDRAW | WS_TABSTOP, made.Text.clear(); break;
      // Lines wrap at the memo's width; no scroll bars; Return is a new line.
      case K::Memo:
        made.Atom = kEdit, made.Style = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP;
        made.ExStyle = WS_EX_CLIENTEDGE;
        break;
      case K::Button: made.Style = BS_PUSHBUTTON | WS_TABSTOP; break;
      case K::DefaultButton: made.Style = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP; break;
    }
    // The first item after a run of radio buttons starts a new group, which ends the radio group.
    if (afterRadio && item.Kind != K::Radio) made.Style |= WS_GROUP;
    afterRadio = item.Kind == K::Radio;
    // For example, an item at x 10 with width 200 and a 20-pixel picker gives an edit 179 wide and
    // a button at x 190, with one pixel between them.
    if (item.Kind == K::FileNameEdit) {
      // The edit, and its picker button at its right.
      const int picker = PrefsPickerWidth(item);
      made.Width -= picker + 1;
      items.push_back(made);
      made = TItem{kPickerId, kButton, nullptr,     BS_PUSHBUTTON, 0, item.X + item.Width - picker,
                   item.Y,    picker,  item.Height, u"..."};
    }
    items.push_back(std::move(made));
  }
  return items;
}

// Built on first use and kept for the life of the process.
const std::vector<TItem>& Items() {
  static const std::vector<TItem> items = MakeItems();
  return items;
}

// DS_MODALFRAME gives a dialog border although the window is modeless; WS_EX_APPWINDOW puts the
// ownerless window on the task bar.
constexpr DWORD kWindowStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW;

std::u16string WindowText(HWND window) {
  // Sized to the length plus one for the terminator, then cut to the count actually copied, which
  // is 0 on failure.
  std::u16string text(size_t(::GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(size_t(::GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), int(text.size()))));
  return text;
}

// The screen's vertical pixels per inch, or 96 when the query gives none.
int ScreenDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

LOGFONTW LogFontOf(const TFont& font) {
  LOGFONTW log = {};
  // A negative height asks for the character height, and points convert at dpi/72: 10 points at 96
  // dpi gives -MulDiv(10, 96, 72) = -13.
  log.lfHeight = -::MulDiv(font.Size, ScreenDpi(), 72);
  log.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
  log.lfItalic = (font.Style & fsItalic) != 0;
  log.lfUnderline = (font.Style & fsUnderline) != 0;
  log.lfStrikeOut = (font.Style & fsStrikeOut) != 0;
  log.lfCharSet = DEFAULT_CHARSET;
  // The face name is cut to LF_FACESIZE-1 characters, and the zeroed struct supplies the
  // terminator.
  const size_t n = std::min(font.Name.size(), size_t(LF_FACESIZE - 1));
  std::copy_n(font.Name.data(), n, reinterpret_cast<char16_t*>(log.lfFaceName));
  return log;
}

// The face, size and bold/italic style chosen in the dialog; underline,
// strike-out and color stay as the font had them.
TFont FontFrom(const LOGFONTW& log, int pointSize, TFont font) {
  font.Name = U(log.lfFaceName);
  // The size is never less than 1 point.
  font.Size = std::max(pointSize, 1);
  // Only underline and strike-out survive from the old style; a weight of FW_BOLD or more counts
  // as bold.
  font.Style = uint8_t((font.Style & (fsUnderline | fsStrikeOut)) | (log.lfWeight >= FW_BOLD ? fsBold : 0) |
                       (log.lfItalic ? fsItalic : 0));
  return font;
}

// The window property under which FontHook keeps the form's pointer while the font dialog lives.
constexpr wchar_t kFormProperty[] = L"QuorvelPrefs";

// The font button's glyph: a bold "A" with a bar under it.
void DrawFontButton(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  const bool enabled = !(item.itemState & ODS_DISABLED);
  ::DrawFrameControl(
      item.hDC, &r, DFC_BUTTON,
      DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  // A 13-pixel bold face, made and deleted at each draw.
  const HFONT glyph = ::CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Times New Roman");
  const HGDIOBJ old = ::SelectObject(item.hDC, glyph);
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // The letter is centred above a 4-pixel strip. The bar below it is 2 pixels high and sits 5
  // pixels in from each side.
  RECT text = {r.left, r.top, r.right, r.bottom - 4};
  ::DrawTextW(item.hDC, L"A", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(item.hDC, old);
  ::DeleteObject(glyph);
  RECT bar = {r.left + 5, r.bottom - 6, r.right - 5, r.bottom - 4};
  ::FillRect(item.hDC, &bar, ::GetSysColorBrush(enabled ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
  if (item.itemState & ODS_FOCUS) {
    ::InflateRect(&r, -3, -3);
    ::DrawFocusRect(item.hDC, &r);
  }
}

}  // namespace

// Apply takes the dialog's choice into the options' font at once.
UINT_PTR CALLBACK TfrmPrefs::FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook gets the CHOOSEFONTW, and so the form in lCustData, only here, so the pointer is kept
  // as a property on the dialog.
  if (message == WM_INITDIALOG) {
    ::SetPropW(dialog, kFormProperty, reinterpret_cast<HANDLE>(reinterpret_cast<CHOOSEFONTW*>(lParam)->lCustData));
    return TRUE;
  }
  // psh3 is the font dialog's Apply button. The current choice is read back and its height
  // converted to points: an lfHeight of -13 at 96 dpi gives MulDiv(13, 72, 96) = 10.
  if (message == WM_COMMAND && LOWORD(wParam) == psh3) {
    auto* form = reinterpret_cast<TfrmPrefs*>(::GetPropW(dialog, kFormProperty));
    LOGFONTW log = {};
    ::SendMessageW(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&log));
    if (form) form->Font_ = FontFrom(log, ::MulDiv(std::abs(log.lfHeight), 72, ScreenDpi()), form->Font_);
    return TRUE;
  }
  // The property is removed before the dialog goes.
  if (message == WM_DESTROY) ::RemovePropW(dialog, kFormProperty);
  return FALSE;
}

TfrmPrefs::TfrmPrefs() = default;

// Destroying the window runs WM_DESTROY, which frees BoldFont_.
TfrmPrefs::~TfrmPrefs() {
  if (::IsWindow(Window_)) ::DestroyWindow(Window_);
}

// The selector class is registered first, since the template names it. Each item starts at the
// origin, 10 by 10, and Created moves it to its place in pixels.
bool TfrmPrefs::Create() {
  RegisterColorSelector();
  TDialogTemplate form(kWindowStyle, kWindowExStyle, kPrefsTitle, 290, 280, WORD(kPrefsFontPoints), kPrefsFontFace);
  for (const TItem& item : Items()) {
    if (item.ClassName)
      form.Add(item.ClassName, WORD(item.Id), item.Style, 0, 0, 10, 10, item.Text, item.ExStyle);
    else
      form.Add(item.Atom, WORD(item.Id), item.Style, 0, 0, 10, 10, item.Text, item.ExStyle);
  }
  // Without an owner the window is the program's main window. The this pointer arrives as
  // WM_INITDIALOG's lParam, so Window_ is set before this call returns.
  if (!::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), form.Data(), nullptr, Proc,
                                    reinterpret_cast<LPARAM>(this)))
    return false;
  return true;
}

bool TfrmPrefs::Show() {
  if (!Create()) return false;
  ::ShowWindow(Window_, SW_SHOW);
  ::SetForegroundWindow(Window_);
  return true;
}

void TfrmPrefs::Run() {
  MSG message;
  // Ends once the window has been destroyed, on WM_QUIT, or on GetMessage's error result of -1.
  while (::IsWindow(Window_) && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Escape in the memo cancels, as it does everywhere else in the window
    // (a multi-line edit would close the window instead).
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && message.hwnd == Item(C::memMeta)) {
      ::SendMessageW(Window_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      continue;
    }
    // The window's keys, or those of a color popup it owns.
    HWND dialog = ::GetActiveWindow();
    // When the active window is the form or a window it owns, such as a color selector's popup,
    // that window's keys (Tab, arrows, Enter, Escape) are handled; otherwise the form's are.
    if (!dialog || (dialog != Window_ && ::GetWindow(dialog, GW_OWNER) != Window_)) dialog = Window_;
    // IsWindow guards against a form already destroyed by an earlier message.
    if (::IsWindow(dialog) && ::IsDialogMessageW(dialog, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

INT_PTR CALLBACK TfrmPrefs::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_INITDIALOG is the first message that carries the pointer. Messages before it find none and
  // get FALSE.
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<TfrmPrefs*>(lParam)->Window_ = window;
  }
  auto* form = reinterpret_cast<TfrmPrefs*>(::GetWindowLongPtrW(window, DWLP_USER));
  return form ? form->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR TfrmPrefs::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Created(); return TRUE;  // the focus goes to the first control
    case WM_SHOWWINDOW:
      // Runs only when the window is shown, not when it is hidden. FALSE leaves the default
      // handling in place.
      if (wParam) Logic_.Shown();
      return FALSE;
    case WM_COMMAND: Command(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM:
      // Only the font button is owner-drawn in this window.
      if (wParam == WPARAM(Id(C::spdbtnFont))) {
        DrawFontButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // The close box closes without saving or reloading.
      Close();
      return TRUE;
    // Freed together with the window, since only the font edit uses it.
    case WM_DESTROY:
      if (BoldFont_) ::DeleteObject(BoldFont_);
      BoldFont_ = nullptr;
      return TRUE;
    default: return FALSE;
  }
}

void TfrmPrefs::Created() {
  // The program's icon (resource 1) in the title bar and the task bar, at
  // each one's own size; a build without the resource keeps the system's.
  const HINSTANCE program = ::GetModuleHandleW(nullptr);
  for (const auto& [which, metric] : {std::pair{ICON_SMALL, SM_CXSMICON}, std::pair{ICON_BIG, SM_CXICON}}) {
    const int size = ::GetSystemMetrics(metric);
    if (const HANDLE icon = ::LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR))
      ::SendMessageW(Window_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
  // The items in pixels: the window keeps its size whatever the system's font.
  for (const TItem& item : Items())
    ::MoveWindow(::GetDlgItem(Window_, item.Id), item.X, item.Y, item.Width, item.Height, FALSE);
  // The layout's client size is grown by the frame, and the window is then centred in the primary
  // monitor's work area.
  RECT frame = {0, 0, kPrefsClientWidth, kPrefsClientHeight};
  ::AdjustWindowRectEx(&frame, DWORD(::GetWindowLongW(Window_, GWL_STYLE)), FALSE,
                       DWORD(::GetWindowLongW(Window_, GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& room = monitor.rcWork;
  ::SetWindowPos(Window_, nullptr, (room.left + room.right - width) / 2, (room.top + room.bottom - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);

  // The font edit shows its face in bold.
  LOGFONTW log = {};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Window_, WM_GETFONT, 0, 0)), sizeof log, &log);
  // The dialog's own font at bold weight, for the font edit only.
  log.lfWeight = FW_BOLD;
  BoldFont_ = ::CreateFontIndirectW(&log);
  ::SendMessageW(Item(C::edtFont), WM_SETFONT, WPARAM(BoldFont_), FALSE);

  // Each size is copied into a terminated temporary that lives for the duration of the message.
  for (std::u16string_view size : kTitleSizes)
    ::SendMessageW(Item(C::cbotitleSize), CB_ADDSTRING, 0, LPARAM(W(std::u16string(size).c_str())));
  for (C c : {C::edtConversionMacro, C::edtTemplateFileName, C::edtFont, C::memMeta})
    ::SendMessageW(Item(c), EM_SETLIMITTEXT, 0, 0);  // no limit but the system's

  // A tool tip for the font button, whose face shows only a glyph.
  ToolTips_ =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, Window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  TOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Item(C::spdbtnFont));
  // Read once from the layout table's font-button entry.
  static const std::u16string tip(PrefsItem("spdbtnFont")->Text);
  tool.lpszText = const_cast<wchar_t*>(W(tip.c_str()));
  ::SendMessageW(ToolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

  // The logic runs last, once every control exists and is filled, so it can set their values.
  Logic_.Created();
}

void TfrmPrefs::Command(WORD id, WORD code) {
  // Only clicks are routed, apart from the template field's edits, and each check box reaches the
  // logic by its control.
  if (code == BN_CLICKED) {
    if (id == IDOK) return Logic_.OkClicked();
    if (id == IDCANCEL) return Logic_.CancelClicked();
    if (id == Id(C::bbtnHelp)) return Logic_.HelpClicked();
    if (id == Id(C::spdbtnFont)) return Logic_.FontClicked();
    if (id == kPickerId) return PickTemplate();
    for (C c : {C::chkConfirmFN, C::chkHTMLLink, C::chkFirstLineTitle, C::chkPre, C::chkDefaults, C::chkUpper,
                C::chkLinksInNewWindow, C::chkColors, C::chkDefaultFont})
      if (id == Id(c)) return Logic_.CheckChanged(c);
  }
  // Quiet_ is nonzero while SetText writes, so the logic hears only the user's typing or
  // PickTemplate's change.
  if (code == EN_CHANGE && id == Id(C::edtTemplateFileName) && !Quiet_) Logic_.TemplateFileNameChanged();
}

void TfrmPrefs::PickTemplate() {
  // The dialog starts at the field's file (less a final delimiter) and at
  // the remembered starting folder; Cancel changes nothing.
  std::u16string start = Text(C::edtTemplateFileName);
  if (!start.empty() && (start.back() == u'\\' || start.back() == u'/')) start.pop_back();
  // The zero-filled buffer carries the starting name in and the choice out, and its last element
  // stays a terminator.
  std::vector<wchar_t> file(32768, L'\0');
  std::copy_n(start.begin(), std::min(start.size(), file.size() - 1), reinterpret_cast<char16_t*>(file.data()));
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Window_;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = DWORD(file.size());
  // With no remembered folder the system picks its own.
  dialog.lpstrInitialDir = PickerFolder_.empty() ? nullptr : W(PickerFolder_.c_str());
  // The chosen file must exist, and OFN_NOCHANGEDIR keeps the process's current directory
  // unchanged.
  dialog.Flags =
      OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameW(&dialog)) return;
  // As typed: the field's change runs the logic's handler.
  ::SetWindowTextW(Item(C::edtTemplateFileName), file.data());
}

bool TfrmPrefs::Checked(TPrefsControl c) const { return ::IsDlgButtonChecked(Window_, Id(c)) == BST_CHECKED; }

void TfrmPrefs::SetChecked(TPrefsControl c, bool on) {
  // Setting the state sends no click: the logic runs its own handler.
  ::CheckDlgButton(Window_, Id(c), on ? BST_CHECKED : BST_UNCHECKED);
}

std::u16string TfrmPrefs::Text(TPrefsControl c) const {
  const std::u16string text = WindowText(Item(c));
  // The logic sees the memo's lines ending in LF alone.
  return c == C::memMeta ? LfLineBreaks(text) : text;
}

void TfrmPrefs::SetText(TPrefsControl c, std::u16string_view text) {
  // The edit ends its lines with CR LF.
  const std::u16string value = c == C::memMeta ? CrLfLineBreaks(text) : std::u16string(text);
  // A counter rather than a flag, so that nested writes stay quiet.
  ++Quiet_;
  ::SetWindowTextW(Item(c), W(value.c_str()));
  --Quiet_;
}

int TfrmPrefs::ItemIndex(TPrefsControl c) const {
  // CB_ERR (-1) when nothing is selected.
  if (c == C::cbotitleSize) return int(::SendMessageW(Item(c), CB_GETCURSEL, 0, 0));
  // Any other control is the format radio group: the index of the first checked of the two
  // buttons, or -1 when neither is checked.
  for (int i = 0; i < 2; ++i)
    if (::IsDlgButtonChecked(Window_, kFormatItemId + i) == BST_CHECKED) return i;
  return -1;
}

void TfrmPrefs::SetItemIndex(TPrefsControl c, int index) {
  if (c == C::cbotitleSize) {
    ::SendMessageW(Item(c), CB_SETCURSEL, WPARAM(index), 0);  // -1 empties the box
    return;
  }
  // An index other than 0 or 1 clears both buttons.
  for (int i = 0; i < 2; ++i) ::CheckDlgButton(Window_, kFormatItemId + i, i == index ? BST_CHECKED : BST_UNCHECKED);
}

int32_t TfrmPrefs::Color(TPrefsControl c) const { return int32_t(::SendMessageW(Item(c), CSM_GETCOLOR, 0, 0)); }

void TfrmPrefs::SetColor(TPrefsControl c, int32_t color) { ::SendMessageW(Item(c), CSM_SETCOLOR, WPARAM(color), 0); }

void TfrmPrefs::SetAutomaticColor(TPrefsControl c, int32_t color, std::u16string_view toolTip) {
  // Copied into a terminated string, as the message needs; the selector copies it again before it
  // returns.
  const std::u16string tip(toolTip);
  ::SendMessageW(Item(c), CSM_SETAUTOMATIC, WPARAM(color), LPARAM(tip.c_str()));
}

void TfrmPrefs::SetEnabled(TPrefsControl c, bool on) { ::EnableWindow(Item(c), on); }

// Uses the user's separators, leading-zero and negative-number settings, with fixed 3 decimals and
// groups of 3. Under English settings "1234.5" becomes "1,234.500". The defaults stay when a query
// fails.
std::u16string TfrmPrefs::LocaleNumber(std::u16string_view number) const {
  wchar_t decimal[8] = L".", thousand[8] = L",";
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
  DWORD leadingZero = 1, negative = 1;
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILZERO | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&leadingZero),
                   sizeof leadingZero / sizeof(wchar_t));
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&negative),
                   sizeof negative / sizeof(wchar_t));
  NUMBERFMTW format = {3, UINT(leadingZero), 3, decimal, thousand, UINT(negative)};
  const std::u16string plain(number);
  wchar_t text[32] = {};
  // Output that does not fit the 32 characters fails, and the input then comes back unchanged.
  if (!::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, W(plain.c_str()), &format, text, 32)) return plain;
  return U(text);
}

std::u16string TfrmPrefs::PickerFolder() const { return PickerFolder_; }
void TfrmPrefs::SetPickerFolder(std::u16string_view folder) { PickerFolder_ = folder; }

TFont TfrmPrefs::Font() const { return Font_; }
void TfrmPrefs::SetFont(const TFont& font) { Font_ = font; }

void TfrmPrefs::ChooseFont() {
  LOGFONTW log = LogFontOf(Font_);
  CHOOSEFONTW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Window_;
  dialog.lpLogFont = &log;
  // Face, style and size only, with Apply, and no size limit but the system's.
  dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOSCRIPTSEL | CF_APPLY | CF_ENABLEHOOK;
  dialog.lpfnHook = FontHook;
  dialog.lCustData = reinterpret_cast<LPARAM>(this);
  // iPointSize is in tenths of a point, rounded to whole points: 105 gives 11. Cancel keeps Font_,
  // though Apply may already have changed it.
  if (::ChooseFontW(&dialog)) Font_ = FontFrom(log, (dialog.iPointSize + 5) / 10, Font_);
}

// Once the window is gone, Run's loop ends at its IsWindow test.
void TfrmPrefs::Close() {
  if (::IsWindow(Window_)) ::DestroyWindow(Window_);
}

// The qualified name calls the global ShowError rather than this member.
void TfrmPrefs::ShowError(std::u16string_view caption, std::u16string_view text) { ::ShowError(caption, text); }
