#include "app/ColorNames.h"

#include <array>
#include <utility>

namespace {

using TColorText = std::pair<int32_t, std::u16string_view>;

// The named colors in color-value order. Several dark colors carry lighter
// web colors, and green and teal share "#00CC00".
constexpr std::array<TColorText, 16> ColorTexts{{
    {0x000000, u"#000000"},  // black
    {0x000080, u"#CC0000"},  // maroon
    {0x0000FF, u"#FF0000"},  // red
    {0x008000, u"#00CC00"},  // green
    {0x008080, u"#CCCC00"},  // olive
    {0x00FF00, u"#00FF00"},  // lime
    {0x00FFFF, u"#FFFF00"},  // yellow
    {0x800000, u"#0000CC"},  // navy
    {0x800080, u"#663399"},  // purple
    {0x808000, u"#00CC00"},  // teal
    {0x808080, u"#999999"},  // gray
    {0xC0C0C0, u"#CCCCCC"},  // silver
    {0xFF0000, u"#0000FF"},  // blue
    {0xFF00FF, u"#FF00FF"},  // fuchsia
    {0xFFFF00, u"#00FFFF"},  // aqua
    {0xFFFFFF, u"#FFFFFF"},  // white
}};

// The texts back to colors, in the order they are tried: "#00CC00" meets
// green before teal, and black is what no match gives.
constexpr std::array<TColorText, 14> TextColors{{
    {0xFFFF00, u"#00FFFF"},
    {0xFF0000, u"#0000FF"},
    {0xFF00FF, u"#FF00FF"},
    {0x808080, u"#999999"},
    {0x008000, u"#00CC00"},
    {0x00FF00, u"#00FF00"},
    {0x000080, u"#CC0000"},
    {0x800000, u"#0000CC"},
    {0x008080, u"#CCCC00"},
    {0x800080, u"#663399"},
    {0x0000FF, u"#FF0000"},
    {0xC0C0C0, u"#CCCCCC"},
    {0xFFFFFF, u"#FFFFFF"},
    {0x00FFFF, u"#FFFF00"},
}};

}  // namespace

std::u16string ColorToHtml(int32_t Color) {
  for (const auto& [color, text] : ColorTexts)
    if (color == Color) return std::u16string(text);
  return {};
}

int32_t HtmlToColor(std::u16string_view Text) {
  for (const auto& [color, text] : TextColors)
    if (text == Text) return color;
  return 0;
}
