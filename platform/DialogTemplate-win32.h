// A dialog template in memory, for windows laid out in code rather than in
// a resource file.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

// The header and items as CreateDialogIndirectParamW and
// DialogBoxIndirectParamW read them: each item on a 4-byte boundary. Sizes
// are in dialog units; a window that wants exact pixels moves its items
// once they are made.
class TDialogTemplate {
 public:
  // The system's classes by their atoms.
  static constexpr WORD Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ScrollBar = 0x84, ComboBox = 0x85;

  TDialogTemplate(DWORD style, DWORD exStyle, std::u16string_view caption, short cx, short cy, WORD pointSize,
                  std::u16string_view faceName);

  // An item of a system class; WS_CHILD and WS_VISIBLE are added.
  void Add(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy, std::u16string_view text,
           DWORD exStyle = 0);
  // An item of a registered window class.
  void Add(std::u16string_view className, WORD id, DWORD style, short x, short y, short cx, short cy,
           std::u16string_view text, DWORD exStyle = 0);

  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(Words_.data()); }

 private:
  void BeginItem(WORD id, DWORD style, DWORD exStyle, short x, short y, short cx, short cy);
  void Put(short v) { Words_.push_back(static_cast<WORD>(v)); }
  void PutDword(DWORD v);
  void PutText(std::u16string_view s);

  // Kept as WORDs from a vector, whose storage is aligned for DWORDs too.
  std::vector<WORD> Words_;
  size_t CountAt_ = 0;  // where the header keeps the number of items
};
