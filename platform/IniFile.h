// A profile (INI) file, read and written one key at a time the way the
// system's private-profile functions do: names match without regard to case,
// a missing file, section or key reads as the default, and a write changes
// only its own line, keeping every other line of the file as it was. The
// lines are kept between calls and read again only when the file changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FileBytes.h"
#include "common/TextEncoding.h"

class TIniFile {
 public:
  // Values longer than this read as their first MaxValueLength - 1 characters.
  static constexpr size_t MaxValueLength = 2048;

  explicit TIniFile(std::u16string fileName) : FileName_(std::move(fileName)) {}
  const std::u16string& FileName() const { return FileName_; }

  // Lines read as if the file's section held them, after its own: a key
  // given here (any letter case; the last of a name counts) reads as its
  // value here, by the same rules. Never written.
  struct TOverlay {
    std::u16string Section;
    std::vector<std::pair<std::u16string, std::u16string>> Values;
  };
  void SetOverlay(TOverlay overlay) { Overlay_ = std::move(overlay); }

  // The value with blanks around it and one pair of enclosing quotation marks
  // (double or single) dropped. A key present with an empty value reads as "".
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) const;
  // The value read whole as an integer (see TryStrToInt); anything else,
  // the empty text included, reads as the default.
  int32_t ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const;
  // An integer, any non-zero value meaning true.
  bool ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const;

  // Creates the file, the section or the key as needed; replaces an existing
  // value in place. The file is replaced whole, never left half-written.
  // Raises ESettingsFileError "Unable to write to %s" when the system refuses.
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value);
  void WriteBool(std::u16string_view section, std::u16string_view key, bool value);

 private:
  const std::vector<std::u16string>& Lines() const;

  std::u16string FileName_;
  TOverlay Overlay_;
  mutable std::optional<std::vector<std::u16string>> Lines_;
  mutable TFileStamp Stamp_;                                 // of the file the lines came from
  mutable TTextEncoding Encoding_ = TTextEncoding::Default;  // of that file
};
