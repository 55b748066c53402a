/*
 * Checks that the colors of the table turn into their HTML text and back, and that other colors
 * and texts map to nothing. Colors are 0x00BBGGRR: 0x0000FF is "#FF0000".
 */
#include "app/ColorNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TColorCase {
  int32_t Color;
  const char16_t* Text;
};

// Every color of the table with its text; teal's text comes back as green.
constexpr TColorCase Table[] = {
    {0x000000, u"#000000"}, {0x000080, u"#CC0000"}, {0x0000FF, u"#FF0000"}, {0x008000, u"#00CC00"},
    {0x008080, u"#CCCC00"}, {0x00FF00, u"#00FF00"}, {0x00FFFF, u"#FFFF00"}, {0x800000, u"#0000CC"},
    {0x800080, u"#663399"}, {0x808000, u"#00CC00"}, {0x808080, u"#999999"}, {0xC0C0C0, u"#CCCCCC"},
    {0xFF0000, u"#0000FF"}, {0xFF00FF, u"#FF00FF"}, {0xFFFF00, u"#00FFFF"}, {0xFFFFFF, u"#FFFFFF"},
};

TEST(ColorNames, EveryTableColorGoesToItsTextAndBack) {
  for (const auto& c : Table) {
    EXPECT_EQ(ColorToHtml(c.Color), c.Text) << std::hex << c.Color;
    // Teal, 0x808000, shares "#00CC00" with green, so reading that text back gives green,
    // 0x008000.
    const int32_t back = c.Color == 0x808000 ? 0x008000 : c.Color;
    EXPECT_EQ(HtmlToColor(c.Text), back) << std::hex << c.Color;
  }
}

TEST(ColorNames, ColorsOutsideTheTableHaveNoText) {
  // Among these are a value beyond 24 bits and negative values; none of them has a text.
  for (int32_t color : {0x0066FF /* orange */, 0x000001, 0x01000000, -16777208 /* window text */, 0x1FFFFFFF,
                        static_cast<int32_t>(0xFFFFFFFF)})
    EXPECT_EQ(ColorToHtml(color), u"") << std::hex << color;
}

TEST(ColorNames, OtherTextsGiveBlack) {
  // Lowercase, colors missing from the table, a missing '#', extra whitespace and names all give
  // 0. "#000000" gives 0 too, because it is black.
  for (const char16_t* text : {u"", u"#ffffff", u"#cc0000", u"#FF6600", u"FFFFFF", u"#FFFFFF ", u" #FFFFFF",
                               u"#FFFFFF\n", u"white", u"#000000"})
    EXPECT_EQ(HtmlToColor(text), 0) << "[" << std::u16string(text).size() << "]";
}

}  // namespace
