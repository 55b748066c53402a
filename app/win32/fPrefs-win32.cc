#include "app/win32/fPrefs-win32.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
// The view's ChooseFont is no call of the system's, which is named in full.
#undef ChooseFont

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "app/win32/ColorSelector-win32.h"
#include "platform/DialogTemplate-win32.h"
#include "platform/Dialogs.h"

namespace {

using C = TPrefsControl;

const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
const char16_t* U(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }

// The window's client size in pixels.
constexpr int kClientWidth = 433, kClientHeight = 420;
// The items that are no control of the logic's.
constexpr int kSettingsGroupId = 900, kTemplateGroupId = 901, kMacroLabelId = 902, kTemplateLabelId = 903,
              kColorsGroupId = 904, kTitleSizeGroupId = 905, kFontGroupId = 906, kMetaGroupId = 907;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_TABSTOP;

// One item of the window: its class (a system atom, or a registered
// class's name), style, place and size in pixels, and text.
struct TItem {
  int Id;
  WORD Atom;
  const char16_t* ClassName;
  DWORD Style;
  DWORD ExStyle;
  int X, Y, Width, Height;
  const char16_t* Text;
};

constexpr int Id(C c) { return PrefsControlId(c); }
constexpr WORD kButton = TDialogTemplate::Button, kEdit = TDialogTemplate::Edit, kStatic = TDialogTemplate::Static,
               kCombo = TDialogTemplate::ComboBox;

// The items in the order of the Tab key; a group box comes before what it holds.
const TItem kItems[] = {
    {kSettingsGroupId, kButton, nullptr, BS_GROUPBOX, 0, 8, 4, 209, 164, u"Program Settings"},
    {Id(C::chkConfirmFN), kButton, nullptr, kCheck, 0, 18, 22, 190, 17, u"Confirm Filename"},
    {Id(C::chkHTMLLink), kButton, nullptr, kCheck, 0, 18, 42, 190, 17, u"Add Quorvel Hyperlink"},
    {Id(C::chkFirstLineTitle), kButton, nullptr, kCheck, 0, 18, 62, 190, 17, u"First Line is Title"},
    {Id(C::chkPre), kButton, nullptr, kCheck, 0, 18, 82, 190, 17, u"Preformat"},
    {Id(C::chkDefaults), kButton, nullptr, kCheck, 0, 18, 102, 190, 17, u"Restore Defaults"},
    {Id(C::chkUpper), kButton, nullptr, kCheck, 0, 18, 122, 190, 17, u"Uppercase Tags"},
    {Id(C::chkLinksInNewWindow), kButton, nullptr, kCheck, 0, 18, 142, 190, 17, u"Open Links In New Window"},
    {Id(C::rgFormat), kButton, nullptr, BS_GROUPBOX, 0, 8, 172, 209, 40, u"Formatting"},
    {kFormatItemId, kButton, nullptr, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 18, 188, 95, 17, u"Line Breaks"},
    {kFormatItemId + 1, kButton, nullptr, BS_AUTORADIOBUTTON, 0, 114, 188, 95, 17, u"Paragraphs"},
    {kTemplateGroupId, kButton, nullptr, BS_GROUPBOX | WS_GROUP, 0, 8, 216, 209, 96, u"Template Settings"},
    {kMacroLabelId, kStatic, nullptr, SS_LEFT, 0, 18, 232, 189, 14, u"Macro Name"},
    {Id(C::edtConversionMacro), kEdit, nullptr, kField, WS_EX_CLIENTEDGE, 18, 247, 189, 21, u""},
    {kTemplateLabelId, kStatic, nullptr, SS_LEFT, 0, 18, 271, 189, 14, u"Template File"},
    {Id(C::edtTemplateFileName), kEdit, nullptr, kField, WS_EX_CLIENTEDGE, 18, 286, 166, 21, u""},
    {kPickerId, kButton, nullptr, BS_PUSHBUTTON, 0, 185, 286, 22, 21, u"..."},
    {kColorsGroupId, kButton, nullptr, BS_GROUPBOX, 0, 224, 4, 201, 164, u"Colors"},
    {Id(C::chkColors), kButton, nullptr, kCheck, 0, 234, 22, 180, 17, u"Enable Colors"},
    {Id(C::Label1), kStatic, nullptr, SS_LEFT, 0, 234, 48, 80, 14, u"Background:"},
    {Id(C::ccboBack), 0, kColorSelectorClass, WS_TABSTOP, 0, 316, 44, 99, 22, u""},
    {Id(C::Label2), kStatic, nullptr, SS_LEFT, 0, 234, 72, 80, 14, u"Normal Text:"},
    {Id(C::ccboText), 0, kColorSelectorClass, WS_TABSTOP, 0, 316, 68, 99, 22, u""},
    {Id(C::Label4), kStatic, nullptr, SS_LEFT, 0, 234, 96, 80, 14, u"Normal Links:"},
    {Id(C::ccboLinks), 0, kColorSelectorClass, WS_TABSTOP, 0, 316, 92, 99, 22, u""},
    {Id(C::Label5), kStatic, nullptr, SS_LEFT, 0, 234, 120, 80, 14, u"Active Links:"},
    {Id(C::ccboActive), 0, kColorSelectorClass, WS_TABSTOP, 0, 316, 116, 99, 22, u""},
    {Id(C::Label6), kStatic, nullptr, SS_LEFT, 0, 234, 144, 80, 14, u"Visited Links:"},
    {Id(C::ccboVisited), 0, kColorSelectorClass, WS_TABSTOP, 0, 316, 140, 99, 22, u""},
    {kTitleSizeGroupId, kButton, nullptr, BS_GROUPBOX, 0, 224, 172, 201, 40, u"Title Size"},
    // The height takes in the dropped list.
    {Id(C::cbotitleSize), kCombo, nullptr, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0, 234, 186, 181,
     150, u""},
    {kFontGroupId, kButton, nullptr, BS_GROUPBOX, 0, 224, 216, 201, 96, u"Font"},
    {Id(C::chkDefaultFont), kButton, nullptr, kCheck, 0, 234, 236, 180, 17, u"Default Font"},
    {Id(C::edtFont), kEdit, nullptr, kField, WS_EX_CLIENTEDGE, 234, 262, 157, 21, u""},
    {Id(C::spdbtnFont), kButton, nullptr, BS_OWNERDRAW | WS_TABSTOP, 0, 394, 262, 21, 21, u""},
    {kMetaGroupId, kButton, nullptr, BS_GROUPBOX, 0, 8, 316, 417, 68, u"Meta Tags"},
    // Lines wrap at the memo's width; no scroll bars; Return is a new line.
    {Id(C::memMeta), kEdit, nullptr, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 16,
     332, 401, 46, u""},
    {Id(C::lblVersion), kStatic, nullptr, SS_LEFT, 0, 8, 396, 120, 14, u"Version: 2.000"},
    {Id(C::bbtnOK), kButton, nullptr, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 188, 390, 75, 25, u"OK"},
    {Id(C::bbtnCancel), kButton, nullptr, BS_PUSHBUTTON | WS_TABSTOP, 0, 269, 390, 75, 25, u"Cancel"},
    {Id(C::bbtnHelp), kButton, nullptr, BS_PUSHBUTTON | WS_TABSTOP, 0, 350, 390, 75, 25, u"&Help"},
};

constexpr DWORD kWindowStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW;

std::u16string WindowText(HWND window) {
  std::u16string text(size_t(::GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(size_t(::GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), int(text.size()))));
  return text;
}

// The memo's "\r\n" and the view's "\n".
std::u16string ToMemo(std::u16string_view text) {
  std::u16string memo;
  for (char16_t c : text) c == u'\n' ? memo += u"\r\n" : memo += c;
  return memo;
}

std::u16string FromMemo(std::u16string_view memo) {
  std::u16string text;
  for (size_t i = 0; i < memo.size(); ++i)
    if (!(memo[i] == u'\r' && i + 1 < memo.size() && memo[i + 1] == u'\n')) text += memo[i];
  return text;
}

// The version as a number with three decimals in the user's locale.
std::u16string LocaleVersion() {
  wchar_t decimal[8] = L".", thousand[8] = L",";
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
  DWORD leadingZero = 1, negative = 1;
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILZERO | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&leadingZero),
                   sizeof leadingZero / sizeof(wchar_t));
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&negative),
                   sizeof negative / sizeof(wchar_t));
  NUMBERFMTW format = {3, UINT(leadingZero), 3, decimal, thousand, UINT(negative)};
  const std::string version = QUORVEL_VERSION_TEXT;
  const std::wstring number(version.begin(), version.end());
  wchar_t text[32] = {};
  if (!::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, number.c_str(), &format, text, 32))
    return {number.begin(), number.end()};
  return U(text);
}

int ScreenDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

LOGFONTW LogFontOf(const TFont& font) {
  LOGFONTW log = {};
  log.lfHeight = -::MulDiv(font.Size, ScreenDpi(), 72);
  log.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
  log.lfItalic = (font.Style & fsItalic) != 0;
  log.lfUnderline = (font.Style & fsUnderline) != 0;
  log.lfStrikeOut = (font.Style & fsStrikeOut) != 0;
  log.lfCharSet = DEFAULT_CHARSET;
  const size_t n = std::min(font.Name.size(), size_t(LF_FACESIZE - 1));
  std::copy_n(font.Name.data(), n, reinterpret_cast<char16_t*>(log.lfFaceName));
  return log;
}

// The face, size and bold/italic style chosen in the dialog; underline,
// strike-out and color stay as the font had them.
TFont FontFrom(const LOGFONTW& log, int pointSize, TFont font) {
  font.Name = U(log.lfFaceName);
  font.Size = std::max(pointSize, 1);
  font.Style = uint8_t((font.Style & (fsUnderline | fsStrikeOut)) | (log.lfWeight >= FW_BOLD ? fsBold : 0) |
                       (log.lfItalic ? fsItalic : 0));
  return font;
}

constexpr wchar_t kFormProperty[] = L"QuorvelPrefs";

// The font button's glyph: a bold "A" with a bar under it.
void DrawFontButton(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  const bool enabled = !(item.itemState & ODS_DISABLED);
  ::DrawFrameControl(
      item.hDC, &r, DFC_BUTTON,
      DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  const HFONT glyph = ::CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Times New Roman");
  const HGDIOBJ old = ::SelectObject(item.hDC, glyph);
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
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
  if (message == WM_INITDIALOG) {
    ::SetPropW(dialog, kFormProperty, reinterpret_cast<HANDLE>(reinterpret_cast<CHOOSEFONTW*>(lParam)->lCustData));
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == psh3) {
    auto* form = reinterpret_cast<TfrmPrefs*>(::GetPropW(dialog, kFormProperty));
    LOGFONTW log = {};
    ::SendMessageW(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&log));
    if (form) form->Font_ = FontFrom(log, ::MulDiv(std::abs(log.lfHeight), 72, ScreenDpi()), form->Font_);
    return TRUE;
  }
  if (message == WM_DESTROY) ::RemovePropW(dialog, kFormProperty);
  return FALSE;
}

TfrmPrefs::TfrmPrefs() = default;

TfrmPrefs::~TfrmPrefs() {
  if (::IsWindow(Window_)) ::DestroyWindow(Window_);
}

bool TfrmPrefs::Show() {
  RegisterColorSelector();
  TDialogTemplate form(kWindowStyle, kWindowExStyle, u"Quorvel Preferences", 290, 280, 8, u"Arial");
  for (const TItem& item : kItems) {
    if (item.ClassName)
      form.Add(item.ClassName, WORD(item.Id), item.Style, 0, 0, 10, 10, item.Text, item.ExStyle);
    else
      form.Add(item.Atom, WORD(item.Id), item.Style, 0, 0, 10, 10, item.Text, item.ExStyle);
  }
  if (!::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), form.Data(), nullptr, Proc,
                                    reinterpret_cast<LPARAM>(this)))
    return false;
  ::ShowWindow(Window_, SW_SHOW);
  ::SetForegroundWindow(Window_);
  return true;
}

void TfrmPrefs::Run() {
  MSG message;
  while (::IsWindow(Window_) && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Escape in the memo cancels, as it does everywhere else in the window
    // (a multi-line edit would close the window instead).
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && message.hwnd == Item(C::memMeta)) {
      ::SendMessageW(Window_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      continue;
    }
    // The window's keys, or those of a color popup it owns.
    HWND dialog = ::GetActiveWindow();
    if (!dialog || (dialog != Window_ && ::GetWindow(dialog, GW_OWNER) != Window_)) dialog = Window_;
    if (::IsWindow(dialog) && ::IsDialogMessageW(dialog, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

INT_PTR CALLBACK TfrmPrefs::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
      if (wParam) {
        Logic_.Shown();
        SetText(C::lblVersion, LocaleVersion());
      }
      return FALSE;
    case WM_COMMAND: Command(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM:
      if (wParam == WPARAM(Id(C::spdbtnFont))) {
        DrawFontButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // The close box closes without saving or reloading.
      Close();
      return TRUE;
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
  for (const TItem& item : kItems)
    ::MoveWindow(::GetDlgItem(Window_, item.Id), item.X, item.Y, item.Width, item.Height, FALSE);
  RECT frame = {0, 0, kClientWidth, kClientHeight};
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
  log.lfWeight = FW_BOLD;
  BoldFont_ = ::CreateFontIndirectW(&log);
  ::SendMessageW(Item(C::edtFont), WM_SETFONT, WPARAM(BoldFont_), FALSE);

  for (std::u16string_view size : kTitleSizes)
    ::SendMessageW(Item(C::cbotitleSize), CB_ADDSTRING, 0, LPARAM(W(std::u16string(size).c_str())));
  for (C c : {C::edtConversionMacro, C::edtTemplateFileName, C::edtFont, C::memMeta})
    ::SendMessageW(Item(c), EM_SETLIMITTEXT, 0, 0);  // no limit but the system's

  ToolTips_ =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, Window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  TOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Item(C::spdbtnFont));
  tool.lpszText = const_cast<wchar_t*>(L"Change Font");
  ::SendMessageW(ToolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

  Logic_.Created();
  SetText(C::lblVersion, LocaleVersion());
}

void TfrmPrefs::Command(WORD id, WORD code) {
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
  if (code == EN_CHANGE && id == Id(C::edtTemplateFileName) && !Quiet_) Logic_.TemplateFileNameChanged();
}

void TfrmPrefs::PickTemplate() {
  // The dialog starts at the field's file (less a final delimiter) and at
  // the remembered starting folder; Cancel changes nothing.
  std::u16string start = Text(C::edtTemplateFileName);
  if (!start.empty() && (start.back() == u'\\' || start.back() == u'/')) start.pop_back();
  std::vector<wchar_t> file(32768, L'\0');
  std::copy_n(start.begin(), std::min(start.size(), file.size() - 1), reinterpret_cast<char16_t*>(file.data()));
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Window_;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = DWORD(file.size());
  dialog.lpstrInitialDir = PickerFolder_.empty() ? nullptr : W(PickerFolder_.c_str());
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
  return c == C::memMeta ? FromMemo(text) : text;
}

void TfrmPrefs::SetText(TPrefsControl c, std::u16string_view text) {
  const std::u16string value = c == C::memMeta ? ToMemo(text) : std::u16string(text);
  ++Quiet_;
  ::SetWindowTextW(Item(c), W(value.c_str()));
  --Quiet_;
}

int TfrmPrefs::ItemIndex(TPrefsControl c) const {
  if (c == C::cbotitleSize) return int(::SendMessageW(Item(c), CB_GETCURSEL, 0, 0));
  for (int i = 0; i < 2; ++i)
    if (::IsDlgButtonChecked(Window_, kFormatItemId + i) == BST_CHECKED) return i;
  return -1;
}

void TfrmPrefs::SetItemIndex(TPrefsControl c, int index) {
  if (c == C::cbotitleSize) {
    ::SendMessageW(Item(c), CB_SETCURSEL, WPARAM(index), 0);  // -1 empties the box
    return;
  }
  for (int i = 0; i < 2; ++i) ::CheckDlgButton(Window_, kFormatItemId + i, i == index ? BST_CHECKED : BST_UNCHECKED);
}

int32_t TfrmPrefs::Color(TPrefsControl c) const { return int32_t(::SendMessageW(Item(c), CSM_GETCOLOR, 0, 0)); }

void TfrmPrefs::SetColor(TPrefsControl c, int32_t color) { ::SendMessageW(Item(c), CSM_SETCOLOR, WPARAM(color), 0); }

void TfrmPrefs::SetAutomaticColor(TPrefsControl c, int32_t color, std::u16string_view toolTip) {
  const std::u16string tip(toolTip);
  ::SendMessageW(Item(c), CSM_SETAUTOMATIC, WPARAM(color), LPARAM(tip.c_str()));
}

void TfrmPrefs::SetEnabled(TPrefsControl c, bool on) { ::EnableWindow(Item(c), on); }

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
  if (::ChooseFontW(&dialog)) Font_ = FontFrom(log, (dialog.iPointSize + 5) / 10, Font_);
}

void TfrmPrefs::Close() {
  if (::IsWindow(Window_)) ::DestroyWindow(Window_);
}

void TfrmPrefs::ShowError(std::u16string_view caption, std::u16string_view text) { ::ShowError(caption, text); }
