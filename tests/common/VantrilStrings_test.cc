/*
 * Checks the string helpers. It covers one-based search, whole-integer parsing with hexadecimal
 * prefixes, lenient UTF-8 round trips beside a strict decoder, encoding with lone surrogates
 * replaced, ASCII-only case folding and line-break normalization. The random test reads the
 * encoder's output back through the strict decoder, so the two are checked against each other.
 */
#include "common/VantrilStrings.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "tests/TempDir.h"

TEST(InStrFrom, FindsFromStartOneBased) {
  struct Case {
    int start;
    const char* s;
    const char* sub;
    int expected;
  };
  // The result is a one-based position, 0 when not found; a start of 0 acts like 1. Example: from
  // 3 in "abcabc", "bc" is found at 5. The search is case-sensitive.
  const Case cases[] = {
      {1, "abcabc", "bc", 2}, {3, "abcabc", "bc", 5}, {6, "abcabc", "c", 6}, {7, "abcabc", "c", 0},
      {100, "abc", "a", 0},   {1, "abc", "B", 0},     {1, "", "a", 0},       {0, "abc", "a", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStrFrom(c.start, U16(c.s), U16(c.sub)), c.expected) << c.start << " " << c.s << " " << c.sub;
}

TEST(TryStrToInt, ReadsWholeIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // "0x", "$" and a bare "x" mark hexadecimal in either case. Hex takes any 32-bit pattern, so
  // "$FFFFFFFF" is -1, but decimal past INT32_MAX and hex needing 33 bits are refused. So are
  // blanks, fractions and a second sign.
  const Case cases[] = {
      {"0", 0},
      {"12", 12},
      {"-7", -7},
      {"+7", 7},
      {"0x0C", 12},
      {"0X0c", 12},
      {"$0C", 12},
      {"x1F", 31},
      {"X1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"yes", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
      {"+-1", std::nullopt},
      {"$", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(U16(c.text)), c.expected) << c.text;
}

TEST(Utf8, PathsRoundTripEvenWhenNotUtf8) {
  for (std::string raw : {std::string("plain.txt"), std::string("caf\xC3\xA9 \xE2\x82\xAC.txt"),
                          std::string("bad\xFF\xFE name\x80.txt"), std::string("\xF0\x9F\x98\x80")})
    EXPECT_EQ(ToUtf8(FromUtf8(raw)), raw);
  EXPECT_EQ(FromUtf8("\xC3\xA9"), u"\u00E9");
  // A four-byte form becomes a surrogate pair of two UTF-16 units.
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(Utf8, StrictDecodingRejectsMalformedForms) {
  // Each input is malformed in its own way. Any one of them makes the strict result empty, where
  // FromUtf8 would keep the bytes.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"})
    EXPECT_FALSE(DecodeUtf8Strict(bad).has_value()) << bad;
  EXPECT_EQ(DecodeUtf8Strict("a\xE2\x82\xAC"
                             "b"),
            std::u16string(u"a\u20ACb"));
}

TEST(Utf8, EncodesEachFormAndLoneSurrogatesAsReplacement) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const char16_t high = 0xD800, low = 0xDC00;
  // The high, high, low case is a lone high followed by a valid pair, so U+FFFD's three bytes
  // precede the pair's four. Low, high, z gives two replacements, because a pair needs the high
  // unit first.
  const Case cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"abcd", "abcd"},  // ends with a whole block of ASCII
      {u"abcdefgh", "abcdefgh"},
      {u"abc\u00E9", "abc\xC3\xA9"},
      {u"abcd\u00E9wxyz", "abcd\xC3\xA9wxyz"},
      {u"\u00E9wxyz", "\xC3\xA9wxyz"},
      {u"\x7F\u0080\u07FF\u0800", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
      {u"\uFEFF\uFFFF", "\xEF\xBB\xBF\xEF\xBF\xBF"},
      {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {std::u16string(1, high), "\xEF\xBF\xBD"},
      {std::u16string(1, low), "\xEF\xBF\xBD"},
      {u"abc" + std::u16string(1, high), "abc\xEF\xBF\xBD"},
      {std::u16string{high, high, low}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      {std::u16string{low, high, u'z'}, "\xEF\xBF\xBD\xEF\xBF\xBDz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeUtf8(c.text), c.bytes) << c.bytes;
    // Three bytes per unit always suffice: a pair takes four bytes for two units, and every other
    // unit, replacements included, takes at most three.
    std::string room(3 * c.text.size(), '\0');
    EXPECT_EQ(std::string(room.data(), EncodeUtf8Units(c.text, room.data())), c.bytes);
  }
}

// Random texts, mostly ASCII with every other kind of unit among it, read
// back by the strict decoder: the same text, each lone surrogate as U+FFFD.
TEST(Utf8, EncodedTextsDecodeBack) {
  std::mt19937 rng(20261217);
  const char16_t kinds[][2] = {{0x20, 0x7F},     {0x80, 0x7FF},    {0x800, 0xD7FF},
                               {0xD800, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xFFFF}};
  for (int n = 0; n < 2000; ++n) {
    std::u16string text;
    for (int k = static_cast<int>(rng() % 24); k > 0; --k) {
      // Two times in three the unit is ASCII. Otherwise any of the six kinds is drawn, ASCII
      // included, so surrogates meet their neighbours in every order.
      const auto* kind = kinds[rng() % 3 ? 0 : rng() % std::size(kinds)];
      text.push_back(static_cast<char16_t>(kind[0] + rng() % (kind[1] - kind[0] + 1)));
    }
    std::u16string expected;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      // This mirrors the encoder: only a high unit directly followed by a low unit is kept as a
      // pair, and every other surrogate becomes U+FFFD.
      const bool pair =
          c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (pair) {
        expected += text.substr(i++, 2);
      } else {
        expected += c >= 0xD800 && c <= 0xDFFF ? u'\uFFFD' : c;
      }
    }
    EXPECT_EQ(DecodeUtf8Strict(EncodeUtf8(text)), expected) << n;
  }
}

TEST(SameTextAscii, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(SameTextAscii(u"Options", u"OPTIONS"));
  EXPECT_FALSE(SameTextAscii(u"Option", u"Options"));
  // U+00E9 and U+00C9 differ only by a non-ASCII case, which is not folded.
  EXPECT_FALSE(SameTextAscii(u"\u00E9", u"\u00C9"));
}

TEST(LineBreaks, EveryBreakBecomesOneLfAndEachLfCrLf) {
  // The text, its LF form, and that form with CR LF.
  const std::tuple<const char16_t*, const char16_t*, const char16_t*> cases[] = {
      {u"", u"", u""},
      {u"a", u"a", u"a"},
      {u"a\r\nb", u"a\nb", u"a\r\nb"},
      {u"a\rb\nc\r\n", u"a\nb\nc\n", u"a\r\nb\r\nc\r\n"},
      {u"\r\r\n\n", u"\n\n\n", u"\r\n\r\n\r\n"},
      {u"\n\r", u"\n\n", u"\r\n\r\n"},
  };
  // Lone CR, LF and CR LF each become one LF. "\n\r" is two breaks, since a CR after an LF starts
  // a new one.
  for (auto [text, lf, crLf] : cases) {
    EXPECT_EQ(LfLineBreaks(text), lf) << U8(text);
    EXPECT_EQ(CrLfLineBreaks(LfLineBreaks(text)), crLf) << U8(text);
  }
}
