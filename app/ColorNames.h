// The translation between color values (0x00BBGGRR) and the HTML color texts
// the settings keep, through a fixed table of sixteen named colors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The table's text for Color; empty for any other value.
std::u16string ColorToHtml(int32_t Color);
// The table's color for Text (exact match); 0 (black) for any other text.
int32_t HtmlToColor(std::u16string_view Text);
