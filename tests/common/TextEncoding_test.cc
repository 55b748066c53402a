#include "common/TextEncoding.h"

#include <gtest/gtest.h>

#include "tests/TempDir.h"

using namespace std::string_literals;

TEST(DecodeText, PicksEncodingFromMarkOrContent) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
      {"\xFF\xFE" "a\0b\0"s, u"ab"},
      {"\xFE\xFF" "\0a\0b"s, u"ab"},
      {"caf\xC3\xA9", u"caf\u00E9"},  // valid UTF-8 without a mark
      {"caf\xE9 \x80", u"caf\u00E9 \u20AC"},  // not UTF-8: Windows-1252
      {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes kept
      {"\xEF\xBB\xBF" "ok\xFF", u""},  // a UTF-8 mark before invalid bytes gives nothing
      {"\xFF\xFE" "a\0b"s, u"a\uFFFD"},  // odd byte after a UTF-16 mark
      {"\xFF\xFE" "\x00\xD8"s, std::u16string(1, char16_t(0xD800))},  // lone surrogate kept
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.expected) << c.bytes;
}

TEST(EncodeText, WritesMarkOfEachEncoding) {
  EXPECT_EQ(EncodeText(u"\u00E9", TTextEncoding::Default), "\xC3\xA9");
  EXPECT_EQ(EncodeText(u"\u00E9", TTextEncoding::Utf8), "\xEF\xBB\xBF\xC3\xA9");
  EXPECT_EQ(EncodeText(u"a", TTextEncoding::Utf16LE), std::string("\xFF\xFE" "a\0", 4));
  EXPECT_EQ(EncodeText(u"a", TTextEncoding::Utf16BE), std::string("\xFE\xFF\0a", 4));
}

TEST(EncodeText, EveryEncodingReadsBack) {
  const std::u16string text = u"line \u20AC \U0001F600\r\n";
  for (auto e : {TTextEncoding::Default, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE})
    EXPECT_EQ(DecodeText(EncodeText(text, e)), text);
}
