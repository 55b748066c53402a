/*
 * Implements a window class that draws the selected color as a swatch beside a combo-box-style
 * arrow, and opens a popup dialog, built from a template, on a click, F4, Space, or Alt with an up
 * or down arrow. Each selector window owns a TSelector, which is allocated on WM_NCCREATE, kept in
 * GWLP_USERDATA and freed on WM_NCDESTROY; the popup reaches the same TSelector through DWLP_USER.
 * From the popup the user picks Automatic's color or a palette cell, moves on to the system color
 * dialog, or closes it with Escape or a click elsewhere. Each of these closes through ClosePopup.
 * Owners read and write the color with the CSM_ messages.
 */
#include "app/win32/ColorSelector-win32.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>

#include "app/ColorPalette.h"
#include "platform/DialogTemplate-win32.h"

namespace {

// Lets UTF-16 text go to the wide Windows calls, which relies on wchar_t being 16 bits, as it is
// on Windows.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// The popup's layout in pixels: "Automatic", the palette, "More Colors...".
constexpr int kCell = 18, kGap = 2, kMargin = 4, kButtonHeight = 22;
// The grid is columns of kCell-pixel cells with kGap pixels between neighbours and none after the
// last; with, say, 8 columns that is 8*18 + 7*2 = 158 pixels.
constexpr int kGridWidth = kPaletteColumns * kCell + (kPaletteColumns - 1) * kGap;
constexpr int kGridHeight = kPaletteRows * kCell + (kPaletteRows - 1) * kGap;
constexpr int kPopupWidth = kGridWidth + 2 * kMargin;
// The grid starts one margin below the Automatic button, which itself sits one margin from the
// top; More Colors and the popup's bottom stack the same way. These are client sizes, and
// StartPopup adds the frame.
constexpr int kGridTop = kMargin + kButtonHeight + kMargin;
constexpr int kMoreTop = kGridTop + kGridHeight + kMargin;
constexpr int kPopupHeight = kMoreTop + kButtonHeight + kMargin;
// Cell ids run from kFirstCellId in row-major order without gaps, which CellProc, DrawCell and
// PopupProc all rely on.
constexpr int kCellCount = kPaletteRows * kPaletteColumns;

// What one selector holds.
struct TSelector {
  // The selector's own window, used to repaint it and to find the popup's owner and place.
  HWND Window = nullptr;
  // A 0x00BBGGRR value; anything outside 0..0xFFFFFF paints as the crossed-out swatch.
  int32_t Color = kColorNone;
  int32_t Automatic = kColorNone;
  std::u16string AutomaticTip = u"No color";
  // The popup while it is up, else null. ClosePopup clears it before the popup is destroyed, and
  // PopupProc ignores any message for a popup that no longer matches it.
  HWND Popup = nullptr;
  // The system color dialog's custom colors, kept per selector so they survive from one opening to
  // the next.
  COLORREF CustomColors[16] = {};
};

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it, which is why
// SelectorProc checks it for every message.
TSelector* SelectorOf(HWND window) { return reinterpret_cast<TSelector*>(::GetWindowLongPtrW(window, GWLP_USERDATA)); }

bool IsColorValue(int32_t color) { return color >= 0 && color <= 0xFFFFFF; }

// The index must be in 0..kCellCount-1, counting along the rows.
int32_t CellColor(int index) { return PaletteColor(kPalette[index]); }

// Fills r with the color, or leaves it white and crossed out for no color.
void PaintSwatch(HDC dc, const RECT& r, int32_t color, bool enabled) {
  // The pen and brush are made for each paint, and the old objects are selected back before
  // deleting them, since GDI must not delete an object while it is selected.
  const HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  const HBRUSH brush = ::CreateSolidBrush(IsColorValue(color) ? COLORREF(color) : RGB(255, 255, 255));
  const HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The cross-out runs from bottom-left to top-right inside the border; right and bottom are
  // exclusive, hence the -1.
  if (!IsColorValue(color)) {
    ::MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    ::LineTo(dc, r.right - 1, r.top);
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
}

// Popup is cleared before DestroyWindow because destroying the popup deactivates it. PopupProc's
// WM_ACTIVATE and WM_CLOSE handlers then find s.Popup no longer equal to the popup and do nothing,
// so the popup is not closed twice. The repaint releases the selector's pushed arrow.
void ClosePopup(TSelector& s) {
  if (!s.Popup) return;
  const HWND popup = s.Popup;
  s.Popup = nullptr;
  ::DestroyWindow(popup);
  ::InvalidateRect(s.Window, nullptr, TRUE);
}

// Closing first means the repaint shows the new color beside an arrow that is no longer pushed.
void Pick(TSelector& s, int32_t color) {
  ClosePopup(s);
  s.Color = color;
  ::InvalidateRect(s.Window, nullptr, TRUE);
}

// Closes the popup and asks the system's color dialog for any color.
void ChooseMoreColors(TSelector& s) {
  ClosePopup(s);
  // The dialog opens at the current color, or at white for no color. Cancel leaves the color
  // alone, and the mask keeps the stored result within IsColorValue's range.
  CHOOSECOLORW dialog = {};
  dialog.lStructSize = sizeof dialog;
  // The top-level window owns the dialog, so the dialog is modal to the whole preferences window.
  dialog.hwndOwner = ::GetAncestor(s.Window, GA_ROOT);
  dialog.rgbResult = IsColorValue(s.Color) ? COLORREF(s.Color) : RGB(255, 255, 255);
  dialog.lpCustColors = s.CustomColors;
  dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;  // open at the mixer: the palette offered the rest
  if (::ChooseColorW(&dialog)) Pick(s, int32_t(dialog.rgbResult & 0xFFFFFF));
}

// A palette cell: the arrow keys move through the grid by rows and columns,
// up from the first row to "Automatic" and down from the last to "More Colors...".
LRESULT CALLBACK CellProc(HWND cell, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // Without DLGC_WANTARROWS the dialog manager would take the arrows itself and move in tab order
  // instead of by grid rows.
  if (message == WM_GETDLGCODE) return ::DefSubclassProc(cell, message, wParam, lParam) | DLGC_WANTARROWS;
  if (message == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN)) {
    // With 8 columns, for example, id kFirstCellId+10 is row 1, column 2, and Up moves to
    // kFirstCellId+2. Left and Right stop at the ends of a row and do not wrap.
    const int at = ::GetDlgCtrlID(cell) - kFirstCellId;
    int row = at / kPaletteColumns, column = at % kPaletteColumns;
    WORD target = 0;
    if (wParam == VK_LEFT) column = std::max(column - 1, 0);
    if (wParam == VK_RIGHT) column = std::min(column + 1, kPaletteColumns - 1);
    // Leaving the grid at the top or bottom goes to the button there. A target of 0 means staying
    // in the grid, since no item has id 0.
    if (wParam == VK_UP && --row < 0) target = kAutomaticId;
    if (wParam == VK_DOWN && ++row >= kPaletteRows) target = kMoreColorsId;
    if (!target) target = WORD(kFirstCellId + row * kPaletteColumns + column);
    ::SetFocus(::GetDlgItem(::GetParent(cell), target));
    return 0;
  }
  return ::DefSubclassProc(cell, message, wParam, lParam);
}

// Nothing is repainted, because the popup is not yet shown.
void MoveItem(HWND popup, WORD id, int x, int y, int cx, int cy) {
  ::MoveWindow(::GetDlgItem(popup, id), x, y, cx, cy, FALSE);
}

void AddToolTip(HWND tips, HWND popup, HWND item, const std::u16string& text) {
  TOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the controls
  // TTF_SUBCLASS lets the tool tip watch the popup's mouse messages itself, so nothing needs
  // relaying; TTF_IDISHWND makes uId the item's window.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = popup;
  tool.uId = reinterpret_cast<UINT_PTR>(item);
  tool.lpszText = const_cast<wchar_t*>(W(text.c_str()));
  ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Lays the popup out in pixels below the selector (above it when the
// screen has no room below), with its tool tips and the focus on the
// selected color's cell or else on "Automatic".
void StartPopup(HWND popup, TSelector& s) {
  // Items are placed in pixels here, overriding the template's dialog-unit sizes, so that the grid
  // matches kCell whatever the dialog font's scale.
  MoveItem(popup, kAutomaticId, kMargin, kMargin, kGridWidth, kButtonHeight);
  for (int i = 0; i < kCellCount; ++i)
    MoveItem(popup, WORD(kFirstCellId + i), kMargin + (i % kPaletteColumns) * (kCell + kGap),
             kGridTop + (i / kPaletteColumns) * (kCell + kGap), kCell, kCell);
  MoveItem(popup, kMoreColorsId, kMargin, kMoreTop, kGridWidth, kButtonHeight);

  // The client size is grown by the popup's border styles to get its window size.
  RECT frame = {0, 0, kPopupWidth, kPopupHeight};
  ::AdjustWindowRectEx(&frame, DWORD(::GetWindowLongW(popup, GWL_STYLE)), FALSE,
                       DWORD(::GetWindowLongW(popup, GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT below;
  ::GetWindowRect(s.Window, &below);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(s.Window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT room = monitor.rcWork;
  // Keeps the popup inside the monitor's work area horizontally. On a screen narrower than the
  // popup, the max lets the work area's left edge win.
  int x = std::clamp(int(below.left), int(room.left), std::max(int(room.left), int(room.right) - width));
  // Opens below the selector unless that would cross the work area's bottom, and then opens above
  // it.
  int y = below.bottom + height > room.bottom ? below.top - height : below.bottom;
  ::SetWindowPos(popup, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);

  // The tool tip window is owned by the popup and so is destroyed with it.
  const HWND tips =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, popup, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  AddToolTip(tips, popup, ::GetDlgItem(popup, kAutomaticId), s.AutomaticTip);
  for (int i = 0; i < kCellCount; ++i) {
    const HWND cell = ::GetDlgItem(popup, WORD(kFirstCellId + i));
    ::SetWindowSubclass(cell, CellProc, 0, 0);
    // Each cell's tip is its palette entry, copied one character at a time into UTF-16.
    AddToolTip(tips, popup, cell, std::u16string(kPalette[i].begin(), kPalette[i].end()));
  }

  // The focus falls on the last cell whose color equals the selection, else on Automatic, and
  // DrawCell shows it with a raised edge.
  WORD focus = kAutomaticId;
  for (int i = 0; i < kCellCount; ++i)
    if (CellColor(i) == s.Color) focus = WORD(kFirstCellId + i);
  ::SetFocus(::GetDlgItem(popup, focus));
}

void DrawCell(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  ::FillRect(item.hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  // A pressed cell is drawn sunken and a focused one raised; the others stay flat.
  if (item.itemState & (ODS_FOCUS | ODS_SELECTED))
    ::DrawEdge(item.hDC, &r, (item.itemState & ODS_SELECTED) ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  ::InflateRect(&r, -3, -3);
  // Inset by 3 pixels so the edge stays visible around the swatch.
  PaintSwatch(item.hDC, r, CellColor(int(item.CtlID) - kFirstCellId), true);
}

INT_PTR CALLBACK PopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it, so messages that arrive during creation find no state.
  auto* s = reinterpret_cast<TSelector*>(::GetWindowLongPtrW(popup, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(popup, DWLP_USER, lParam);
      StartPopup(popup, *reinterpret_cast<TSelector*>(lParam));
      return FALSE;  // the focus is set
    case WM_DRAWITEM: DrawCell(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_ACTIVATE:
      // A click anywhere else closes the popup, as a menu closes.
      if (LOWORD(wParam) == WA_INACTIVE && s && s->Popup == popup) ::PostMessageW(popup, WM_CLOSE, 0, 0);
      return FALSE;
    // Reached from the system or from the post on deactivation. Returning TRUE stops the dialog's
    // default handling of WM_CLOSE.
    case WM_CLOSE:
      if (s && s->Popup == popup) ClosePopup(*s);
      return TRUE;
    case WM_COMMAND: {
      // Commands that reach a popup already detached from its selector are ignored.
      if (!s || s->Popup != popup) return FALSE;
      WORD id = LOWORD(wParam);
      // Enter picks the focused item.
      if (id == IDOK) id = WORD(::GetDlgCtrlID(::GetFocus()));
      // IDCANCEL is what the dialog manager sends for Escape.
      if (id == IDCANCEL)
        ClosePopup(*s);
      else if (id == kAutomaticId)
        Pick(*s, s->Automatic);
      else if (id == kMoreColorsId)
        ChooseMoreColors(*s);
      else if (id >= kFirstCellId && id < kFirstCellId + kCellCount)
        Pick(*s, CellColor(id - kFirstCellId));
      return TRUE;
    }
    default: return FALSE;
  }
}

void OpenPopup(TSelector& s) {
  // A second request while the popup is up is ignored.
  if (s.Popup) return;
  // The template's sizes are replaced in StartPopup. WS_EX_TOOLWINDOW keeps the popup off the task
  // bar.
  TDialogTemplate popup(WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, u"", 100, 100, 8, u"Arial");
  popup.Add(TDialogTemplate::Button, kAutomaticId, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 0, 10, 10, u"Automatic");
  for (int i = 0; i < kCellCount; ++i)
    popup.Add(TDialogTemplate::Button, WORD(kFirstCellId + i), BS_OWNERDRAW | WS_TABSTOP | (i ? 0 : WS_GROUP), 0, 0, 10,
              10, u"");
  popup.Add(TDialogTemplate::Button, kMoreColorsId, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 0, 10, 10,
            u"More Colors...");
  // Owned by the top-level window so it stays above it. PopupProc gets &s as WM_INITDIALOG's
  // lParam, and WM_NCDESTROY closes the popup before it frees s.
  s.Popup = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), popup.Data(), ::GetAncestor(s.Window, GA_ROOT),
                                         PopupProc, reinterpret_cast<LPARAM>(&s));
  // A failed creation leaves Popup null, so the next request tries again.
  if (!s.Popup) return;
  ::ShowWindow(s.Popup, SW_SHOW);
  ::InvalidateRect(s.Window, nullptr, TRUE);
}

// Draws a sunken field, a combo-box arrow that shows pushed while the popup is up, the swatch
// inset within the field, and a focus rectangle while the selector has the focus.
void PaintSelector(HWND window, const TSelector& s) {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(window, &paint);
  const bool enabled = ::IsWindowEnabled(window);
  RECT r;
  ::GetClientRect(window, &r);
  ::FillRect(dc, &r, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT arrow = r;
  // The arrow takes a scroll bar's width at the right, but never more than the whole field.
  arrow.left = std::max(r.left, r.right - ::GetSystemMetrics(SM_CXVSCROLL));
  ::DrawFrameControl(dc, &arrow, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE) | (s.Popup ? DFCS_PUSHED : 0));
  RECT field = {r.left + 1, r.top + 1, arrow.left - 1, r.bottom - 1};
  RECT swatch = field;
  ::InflateRect(&swatch, -2, -2);
  PaintSwatch(dc, swatch, s.Color, enabled);
  if (::GetFocus() == window) ::DrawFocusRect(dc, &field);
  ::EndPaint(window, &paint);
}

LRESULT CALLBACK SelectorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TSelector* s = SelectorOf(window);
  switch (message) {
    case WM_NCCREATE:
      // The state belongs to the window. It is freed on WM_NCDESTROY after any popup, which holds
      // the same pointer, has been closed.
      s = new TSelector;
      s->Window = window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
      // Falls through to DefWindowProcW, whose TRUE lets the creation go on.
      break;
    case WM_NCDESTROY:
      if (s) {
        ClosePopup(*s);
        delete s;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      }
      break;
    case WM_PAINT:
      if (s) PaintSelector(window, *s);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Focus and the enabled state both change the drawing, so each of them repaints.
    case WM_ENABLE: ::InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
      ::SetFocus(window);
      if (s) OpenPopup(*s);
      return 0;
    case WM_KEYDOWN:
      // F4 and Space open the popup, as they do for a combo box.
      if (s && (wParam == VK_F4 || wParam == VK_SPACE)) {
        OpenPopup(*s);
        return 0;
      }
      break;
    case WM_SYSKEYDOWN:
      // Alt with an up or down arrow opens it, as it opens a combo box.
      if (s && (wParam == VK_DOWN || wParam == VK_UP)) {
        OpenPopup(*s);
        return 0;
      }
      break;
    // Returned as the LRESULT; kColorNone when the window has no state.
    case CSM_GETCOLOR: return s ? s->Color : kColorNone;
    case CSM_SETCOLOR:
      // Any value is stored, and values outside 0..0xFFFFFF paint as no color.
      if (s) s->Color = int32_t(wParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case CSM_SETAUTOMATIC:
      if (s) {
        s->Automatic = int32_t(wParam);
        // The tip text is copied here, so the caller's buffer need only last for the message.
        // StartPopup uses it the next time the popup opens.
        s->AutomaticTip = reinterpret_cast<const char16_t*>(lParam);
      }
      return 0;
    case CSM_GETPOPUP: return s ? reinterpret_cast<LRESULT>(s->Popup) : 0;
    default: break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void RegisterColorSelector() {
  // The static's initializer runs once per process, so repeated calls register the class only
  // once. Common controls are initialized first, for the popup's tool tips.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // The drawing follows the client size, so any resize repaints the whole window.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SelectorProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = W(kColorSelectorClass);
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}
