#include "common/TextEncoding.h"

#include <gtest/gtest.h>

#include "common/VantrilStrings.h"
#include "tests/TempDir.h"

using namespace std::string_literals;

TEST(DecodeText, PicksEncodingFromMarkOrContent) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9",
       u"caf\u00E9"},
      {"\xFF\xFE"
       "a\0b\0"s,
       u"ab"},
      {"\xFE\xFF"
       "\0a\0b"s,
       u"ab"},
      {"caf\xC3\xA9", u"caf\u00E9"},                                // valid UTF-8 without a mark
      {"caf\xE9 \x80", u"caf\u00E9 \u20AC"},                        // not UTF-8: Windows-1252
      {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes kept
      // Sequence by sequence: a stray byte costs only its own character.
      {"caf\xC3\xA9 na\xEFve \xE2\x82\xAC", u"caf\u00E9 na\u00EFve \u20AC"},
      {"\xF0\x9F\x98\x80\xFF", u"\U0001F600\u00FF"},
      {"\xE2\x82", u"\u00E2\u201A"},                // cut short at the end
      {"\xC0\xAF", u"\u00C0\u00AF"},                // overlong
      {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},      // an encoded surrogate
      {"\xC3\xA9\x80\xC3", u"\u00E9\u20AC\u00C3"},  // a lone continuation byte, a lone lead byte
      {"\xEF\xBB\xBF"
       "ok\xFF",
       u"ok\u00FF"},  // the same after a UTF-8 mark: no text lost
      {"\xFF\xFE"
       "a\0b"s,
       u"a\uFFFD"},  // odd byte after a UTF-16 mark
      {"\xFF\xFE"
       "\x00\xD8"s,
       std::u16string(1, char16_t(0xD800))},  // lone surrogate kept
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.expected) << c.bytes;
}

TEST(EncodeText, WritesMarkOfEachEncoding) {
  EXPECT_EQ(EncodeText(u"\u00E9", TTextEncoding::Default), "\xC3\xA9");
  EXPECT_EQ(EncodeText(u"\u00E9", TTextEncoding::Utf8), "\xEF\xBB\xBF\xC3\xA9");
  EXPECT_EQ(EncodeText(u"a", TTextEncoding::Utf16LE), std::string("\xFF\xFE"
                                                                  "a\0",
                                                                  4));
  EXPECT_EQ(EncodeText(u"a", TTextEncoding::Utf16BE), std::string("\xFE\xFF\0a", 4));
}

TEST(EncodeText, EveryEncodingReadsBack) {
  const std::u16string text = u"line \u20AC \U0001F600\r\n";
  for (auto e : {TTextEncoding::Default, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE})
    EXPECT_EQ(DecodeText(EncodeText(text, e)), text);
}

// A text cut into three pieces anywhere, empty ones included, encodes as the
// whole text does: a pair parted by a cut is one character, a surrogate
// left alone at any end is U+FFFD.
TEST(Utf8PieceEncoder, PiecesEncodeAsTheWholeText) {
  const char16_t high = 0xD83D, low = 0xDE00;
  const std::u16string texts[] = {
      u"a\U0001F600b\u00E9",      std::u16string{high, low, high, low},
      std::u16string{u'x', high}, std::u16string{low, u'x', high, high, low},
      std::u16string{high},
  };
  for (const std::u16string& text : texts) {
    for (size_t i = 0; i <= text.size(); ++i) {
      for (size_t j = i; j <= text.size(); ++j) {
        TUtf8PieceEncoder encoder;
        std::string out;
        // Each piece into room of just the size it asks for.
        const std::u16string_view whole(text);
        for (std::u16string_view piece : {whole.substr(0, i), whole.substr(i, j - i), whole.substr(j)}) {
          std::string room(TUtf8PieceEncoder::Room(piece.size()), '\0');
          out.append(room.data(), encoder.Encode(piece, room.data()));
        }
        std::string room(TUtf8PieceEncoder::Room(0), '\0');
        out.append(room.data(), encoder.End(room.data()));
        EXPECT_EQ(out, EncodeUtf8(text)) << "cut at " << i << " and " << j;
      }
    }
  }
}
