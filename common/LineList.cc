#include "common/LineList.h"

#include "common/VantrilFile.h"

void AppendNormalizedText(std::u16string& out, std::u16string_view text) {
  out.reserve(out.size() + text.size() + 2);
  ForEachLine(text, [&](std::u16string_view line) {
    out.append(line);
    out.append(u"\r\n");
  });
}

std::u16string NormalizeText(std::u16string_view text) {
  std::u16string out;
  AppendNormalizedText(out, text);
  return out;
}

std::u16string TLineList::Text() const {
  size_t size = 0;
  for (const auto& line : Lines) size += line.size() + 2;
  std::u16string out;
  out.reserve(size);
  for (const auto& line : Lines) {
    out.append(line);
    out.append(u"\r\n");
  }
  return out;
}

void TLineList::SetText(std::u16string_view text) {
  Lines.clear();
  ForEachLine(text, [&](std::u16string_view line) { Lines.emplace_back(line); });
}

void TLineList::LoadFromFile(const std::u16string& fileName) { SetText(DecodeText(ReadFileBytes(fileName))); }

void TLineList::SaveToFile(const std::u16string& fileName, TTextEncoding encoding) const {
  WriteFileReplacing(fileName, EncodeText(Text(), encoding));
}
