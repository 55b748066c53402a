// The font object: face name, size in points, style set and color, as the
// window library's font carries them.
#pragma once

#include <cstdint>
#include <string>

// Style set members by bit value.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The window-text system color, as a color value read as a signed number.
inline constexpr int32_t clWindowText = -16777208;

struct TFont {
  std::u16string Name = u"Tahoma";
  int32_t Size = 8;
  uint8_t Style = 0;  // a sum of TFontStyle bits
  int32_t Color = clWindowText;

  bool operator==(const TFont&) const = default;
};
