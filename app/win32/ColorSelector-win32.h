// The color selector of the Windows window: a drop-down that shows the
// selected color and offers "Automatic", the palette and "More Colors..."
// in its popup.
#pragma once

#include <windows.h>

#include <cstdint>

// The window class a dialog template names; RegisterColorSelector makes it.
inline constexpr char16_t kColorSelectorClass[] = u"QuorvelColorSelector";
void RegisterColorSelector();

// The selector's messages.
enum : UINT {
  // Returns the selected color value (0x00BBGGRR), kColorNone for none.
  CSM_GETCOLOR = WM_APP + 1,
  // wParam: the color to show.
  CSM_SETCOLOR,
  // wParam: the color "Automatic" picks; lParam: its tool tip, a
  // null-terminated const char16_t*.
  CSM_SETAUTOMATIC,
  // Returns the popup while it is up, else null.
  CSM_GETPOPUP,
};

// The popup's items: "Automatic", the palette's cells in order, "More Colors...".
inline constexpr WORD kAutomaticId = 200, kMoreColorsId = 201, kFirstCellId = 300;
