// The line list: an ordered list of lines whose text is every line followed by
// CR LF, with the splitting rules every text of the program goes through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/TextEncoding.h"

// Calls onLine(std::u16string_view) for each line of text, split at CR LF, a
// lone CR and a lone LF. A break at the very end adds no empty line; a NUL
// ends the text (the part of its line before it is the last line).
template <typename OnLine>
void ForEachLine(std::u16string_view text, OnLine&& onLine) {
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t* start = p;
    while (p < end && *p != u'\r' && *p != u'\n') ++p;
    onLine(std::u16string_view(start, static_cast<size_t>(p - start)));
    if (p < end && *p == u'\r') ++p;
    if (p < end && *p == u'\n') ++p;
  }
}

// The text a line list holds after its text was set to text.
std::u16string NormalizeText(std::u16string_view text);
void AppendNormalizedText(std::u16string& out, std::u16string_view text);

// An ordered list of strings, loaded from and saved to text files.
class TLineList {
 public:
  std::vector<std::u16string> Lines;

  size_t Count() const { return Lines.size(); }
  std::u16string Text() const;
  void SetText(std::u16string_view text);

  // Decodes the whole file (see DecodeText) and sets the text.
  void LoadFromFile(const std::u16string& fileName);
  // Writes the text, replacing the file whole.
  void SaveToFile(const std::u16string& fileName, TTextEncoding encoding = TTextEncoding::Default) const;
};
