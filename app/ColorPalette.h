// The color selectors' palette and the values they exchange, for any toolkit.
#pragma once

#include <cstdint>
#include <string_view>

// The value for no color, what "Automatic" gives unless told otherwise.
inline constexpr int32_t kColorNone = 0x1FFFFFFF;

inline constexpr int kPaletteRows = 5;
inline constexpr int kPaletteColumns = 8;
// The palette's HTML color texts, row by row.
inline constexpr std::string_view kPalette[kPaletteRows * kPaletteColumns] = {
    "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333335", "#333333",  //
    "#800000", "#FF6600", "#808000", "#008000", "#008080", "#0000FF", "#666699", "#808080",  //
    "#FF0000", "#FF9900", "#99CC00", "#339966", "#33CCCC", "#3366FF", "#800080", "#999999",  //
    "#FF00FF", "#FFCC00", "#FFFF00", "#00FF00", "#00FFFF", "#00CCFF", "#993366", "#C0C0C0",  //
    "#FF99CC", "#FFCC99", "#FFFF99", "#CCFFCC", "#CCFFFF", "#99CCFF", "#CC99FF", "#FFFFFF",
};

// "#RRGGBB" (hex digits in either case) to a color value (0x00BBGGRR);
// kColorNone for anything else.
constexpr int32_t PaletteColor(std::string_view html) {
  if (html.size() != 7 || html[0] != '#') return kColorNone;
  uint32_t rgb = 0;
  for (char c : html.substr(1)) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return kColorNone;
    rgb = rgb << 4 | uint32_t(digit);
  }
  return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}
