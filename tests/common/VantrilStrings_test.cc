#include "common/VantrilStrings.h"

#include <gtest/gtest.h>

#include "tests/TempDir.h"

TEST(InStrFrom, FindsFromStartOneBased) {
  struct Case {
    int start;
    const char* s;
    const char* sub;
    int expected;
  };
  const Case cases[] = {
      {1, "abcabc", "bc", 2},  {3, "abcabc", "bc", 5}, {6, "abcabc", "c", 6}, {7, "abcabc", "c", 0},
      {100, "abc", "a", 0},    {1, "abc", "B", 0},     {1, "", "a", 0},      {0, "abc", "a", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStrFrom(c.start, U16(c.s), U16(c.sub)), c.expected) << c.start << " " << c.s << " " << c.sub;
}

TEST(TryStrToInt, ReadsWholeIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"0", 0},           {"12", 12},           {"-7", -7},           {"+7", 7},
      {"0x0C", 12},       {"0X0c", 12},         {"$0C", 12},          {"x1F", 31},
      {"X1f", 31},        {"-$10", -16},        {"$FFFFFFFF", -1},    {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},               {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},             {"yes", std::nullopt}, {"", std::nullopt},
      {"0x", std::nullopt}, {"12a", std::nullopt}, {" 1", std::nullopt}, {"+-1", std::nullopt},
      {"$", std::nullopt},  {"1.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(U16(c.text)), c.expected) << c.text;
}

TEST(Utf8, PathsRoundTripEvenWhenNotUtf8) {
  for (std::string raw : {std::string("plain.txt"), std::string("caf\xC3\xA9 \xE2\x82\xAC.txt"),
                          std::string("bad\xFF\xFE name\x80.txt"), std::string("\xF0\x9F\x98\x80")})
    EXPECT_EQ(ToUtf8(FromUtf8(raw)), raw);
  EXPECT_EQ(FromUtf8("\xC3\xA9"), u"\u00E9");
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(Utf8, StrictDecodingRejectsMalformedForms) {
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"})
    EXPECT_FALSE(DecodeUtf8Strict(bad).has_value()) << bad;
  EXPECT_EQ(DecodeUtf8Strict("a\xE2\x82\xAC" "b"), std::u16string(u"a\u20ACb"));
}

TEST(Utf8, LoneSurrogateEncodesAsReplacement) {
  EXPECT_EQ(EncodeUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(SameTextAscii, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(SameTextAscii(u"Options", u"OPTIONS"));
  EXPECT_FALSE(SameTextAscii(u"Option", u"Options"));
  EXPECT_FALSE(SameTextAscii(u"\u00E9", u"\u00C9"));
}
