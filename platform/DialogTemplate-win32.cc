/*
 * Builds a dialog template in memory as a run of 16-bit words: the constructor writes the header,
 * and each Add then appends one item through BeginItem, which pads the item to a 4-byte boundary
 * and raises the item count kept in the header at CountAt_. Items can only follow the header, and
 * because each Add may grow the vector, a pointer from Data() only holds until the next Add.
 */
#include "platform/DialogTemplate-win32.h"

TDialogTemplate::TDialogTemplate(DWORD style, DWORD exStyle, std::u16string_view caption, short cx, short cy,
                                 WORD pointSize, std::u16string_view faceName) {
  PutDword(style | DS_SETFONT);
  PutDword(exStyle);
  // The item-count word starts at zero and gains one for each BeginItem call.
  CountAt_ = Words_.size();
  Words_.push_back(0);
  Put(0), Put(0), Put(cx), Put(cy);
  Words_.push_back(0);  // no menu
  Words_.push_back(0);  // the system's dialog class
  PutText(caption);
  Words_.push_back(pointSize);
  PutText(faceName);
}

void TDialogTemplate::BeginItem(WORD id, DWORD style, DWORD exStyle, short x, short y, short cx, short cy) {
  // An odd word count means the next item would start 2 bytes past a 4-byte boundary, so a zero
  // word pads it.
  if (Words_.size() % 2) Words_.push_back(0);
  PutDword(style | WS_CHILD | WS_VISIBLE);
  PutDword(exStyle);
  Put(x), Put(y), Put(cx), Put(cy);
  Words_.push_back(id);
  ++Words_[CountAt_];
}

void TDialogTemplate::Add(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy,
                          std::u16string_view text, DWORD exStyle) {
  BeginItem(id, style, exStyle, x, y, cx, cy);
  // 0xFFFF tells the system that the next word is a class atom rather than a class name.
  Words_.push_back(0xFFFF);
  Words_.push_back(classAtom);
  PutText(text);
  Words_.push_back(0);  // no creation data
}

void TDialogTemplate::Add(std::u16string_view className, WORD id, DWORD style, short x, short y, short cx, short cy,
                          std::u16string_view text, DWORD exStyle) {
  BeginItem(id, style, exStyle, x, y, cx, cy);
  PutText(className);
  PutText(text);
  Words_.push_back(0);
}

void TDialogTemplate::PutDword(DWORD v) {
  Words_.push_back(static_cast<WORD>(v & 0xFFFF));
  // The low half goes first, the order in which a DWORD lies in memory on Windows.
  Words_.push_back(static_cast<WORD>(v >> 16));
}

void TDialogTemplate::PutText(std::u16string_view s) {
  Words_.insert(Words_.end(), s.begin(), s.end());
  Words_.push_back(0);
}
