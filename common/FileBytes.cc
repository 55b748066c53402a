#include "common/FileBytes.h"

#include <algorithm>
#include <cctype>

namespace {

// The longest file name the systems take, in bytes.
constexpr size_t kNameMax = 255;

}  // namespace

std::string TemporaryNamePrefix(std::string_view fileName) {
  // ".~" + name + "." + six characters must stay within the longest name; only the
  // name is cut, at a character boundary, so the file stays in its folder.
  constexpr size_t kRoom = kNameMax - 2 - 1 - 6;
  size_t keep = std::min(fileName.size(), kRoom);
  while (keep > 0 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
  return ".~" + std::string(fileName.substr(0, keep)) + ".";
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() < 2 + 1 + 6 || !name.starts_with(".~") || name[name.size() - 7] != '.') return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void WriteFileReplacing(const std::u16string& fileName, std::string_view bytes) {
  TFileReplacement file(fileName);
  file.Write(bytes);
  file.Commit();
}
