#include "engine/Transforms.h"

#include <gtest/gtest.h>

#include "tests/TempDir.h"

namespace {
const TLinkStyle kUpper{true, false};
const TLinkStyle kLower{false, false};
const TLinkStyle kNewWindow{true, true};

// A text and what a transform makes of it, both in UTF-8.
struct TextCase {
  const char* in;
  const char* out;
};
}  // namespace

TEST(CaseTag, LowersOnlyAsciiLettersWhenAsked) {
  EXPECT_EQ(CaseTag(u"  <BODY BGCOLOR=\"", true), u"  <BODY BGCOLOR=\"");
  EXPECT_EQ(CaseTag(u"  <BODY BGCOLOR=\"", false), u"  <body bgcolor=\"");
  EXPECT_EQ(CaseTag(u"<\u00C9H1>", false), u"<\u00C9h1>");
}

TEST(HtmlEncode, EscapesTheFourCharacters) {
  const TextCase cases[] = {{"", ""},
                        {"plain", "plain"},
                        {"a < b & c", "a &lt; b &amp; c"},
                        {"\"q\" <>&", "&quot;q&quot; &lt;&gt;&amp;"},
                        {"&amp;", "&amp;amp;"},
                        {"\xC3\xA9'", "\xC3\xA9'"}};
  for (const auto& c : cases) EXPECT_EQ(U8(HtmlEncode(U16(c.in))), c.out) << c.in;
}

TEST(NulsToSpaces, ReplacesEveryNul) {
  std::u16string s(u"a\0b\0", 4);
  NulsToSpaces(s);
  EXPECT_EQ(s, u"a b ");
}

TEST(SpacesToNbsp, AlternatesSpaceAndNbsp) {
  const TextCase cases[] = {{"a b", "a b"},
                        {"a  b", "a &nbsp;b"},
                        {"a   b", "a &nbsp; b"},
                        {"a    b", "a &nbsp; &nbsp;b"},
                        {"  x", " &nbsp;x"},
                        {"x  ", "x &nbsp;"},
                        {" ", " "},
                        {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(U8(SpacesToNbsp(U16(c.in))), c.out) << c.in;
    EXPECT_EQ(SpacesToNbsp(SpacesToNbsp(U16(c.in))), SpacesToNbsp(U16(c.in))) << c.in;
  }
}

TEST(LinkUrls, LinksEveryAddressByItself) {
  struct Case {
    const char* in;
    TLinkStyle style;
    const char* out;
  };
  const Case cases[] = {
      {"go http://x.org/a now", kUpper, "go <A HREF=\"http://x.org/a\">http://x.org/a</a> now"},
      {"go http://x.org/a now", kNewWindow,
       "go <A HREF=\"http://x.org/a\" TARGET=\"_blank\">http://x.org/a</a> now"},
      {"go http://x.org/a now", kLower, "go <a href=\"http://x.org/a\">http://x.org/a</a> now"},
      {"http://a http://b", kUpper, "<A HREF=\"http://a\">http://a</a> <A HREF=\"http://b\">http://b</a>"},
      {"HTTP://x.org", kUpper, "HTTP://x.org"},
      {"mailto:me@x.org, ok", kUpper, "<A HREF=\"mailto:me@x.org,\">mailto:me@x.org,</a> ok"},
      {"&lt;http://x&gt;", kUpper, "&lt;<A HREF=\"http://x&gt;\">http://x&gt;</a>"},
      {"(ftp://f/p)", kUpper, "(<A HREF=\"ftp://f/p)\">ftp://f/p)</a>"},
      {"http://a<b", kUpper, "<A HREF=\"http://a\">http://a</a><b"},
      {"https://s", kUpper, "<A HREF=\"https://s\">https://s</a>"},
      {"no address here: none", kUpper, "no address here: none"},
      // A later scheme matches again inside an earlier link.
      {"http://h/file://f", kUpper,
       "<A HREF=\"http://h/<A HREF=\"file://f\">http://h/file://f\">file://f\">http://h/file://f</a></a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(LinkUrls(U16(c.in), c.style)), c.out) << c.in;
}

TEST(LinkScheme, EverySchemeOfTheListIsLinked) {
  for (const char* scheme : {"http://", "https://", "ftp://", "gopher://", "telnet://", "wais://", "nntp://",
                             "mailto:", "file://"}) {
    const std::string address = std::string(scheme) + "x";
    EXPECT_EQ(U8(LinkUrls(U16(address), kUpper)), "<A HREF=\"" + address + "\">" + address + "</a>") << scheme;
  }
  EXPECT_EQ(U8(LinkScheme(u"a http://x", u"ftp://", kUpper)), "a http://x");
}

TEST(IsBlankLine, ControlsAndSpacesOnly) {
  EXPECT_TRUE(IsBlankLine(u""));
  EXPECT_TRUE(IsBlankLine(u" \t\x1F"));
  EXPECT_FALSE(IsBlankLine(u" \u00A0"));
  EXPECT_FALSE(IsBlankLine(u" x"));
}
