/*
 * Checks the transforms that turn a plain-text line into HTML: tag-text case, escaping, clean-up
 * of controls and tabs, visible runs of spaces, and linking of addresses. Each table case goes in
 * as UTF-8, is converted with U16, transformed, and compared as U8 against the expected text, with
 * the input streamed on failure. The linking cases start from text that is already escaped, so
 * &lt;, &gt; and &quot; must end an address while &amp; stays inside one. The last test holds the
 * whole-line linker and its piecewise form to the same page and to a size bound.
 */
#include "engine/Transforms.h"

#include <gtest/gtest.h>

#include "common/VantrilStrings.h"
#include "tests/TempDir.h"

namespace {
// The first flag gives upper-case tag text (<A HREF) rather than <a href, and the second adds
// TARGET="_blank"; in every style the closing tag stays </a>, as the expected pages show.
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
  // Only A to Z are lowered: É (U+00C9) keeps its case while the H after it becomes h.
  EXPECT_EQ(CaseTag(u"<\u00C9H1>", false), u"<\u00C9h1>");
}

TEST(HtmlEncode, EscapesTheFourCharacters) {
  // The apostrophe and UTF-8 letters pass through, and an existing &amp; is escaped again, so the
  // transform has to run once on raw text and never on its own output.
  const TextCase cases[] = {{"", ""},
                            {"plain", "plain"},
                            {"a < b & c", "a &lt; b &amp; c"},
                            {"\"q\" <>&", "&quot;q&quot; &lt;&gt;&amp;"},
                            {"&amp;", "&amp;amp;"},
                            {"\xC3\xA9'", "\xC3\xA9'"}};
  for (const auto& c : cases) EXPECT_EQ(U8(HtmlEncode(U16(c.in))), c.out) << c.in;
}

TEST(ControlsToSpaces, MakesEveryControlButTabAndLineEndsASpace) {
  // The explicit length of 16 units keeps the NUL after a; without it the literal would end there.
  std::u16string s(u"a\0b\x01\x08\t\n\x0B\x0C\r\x0E\x1F\x7F\x80\u00A0z", 16);
  ControlsToSpaces(s);
  // DEL (0x7F) becomes a space too, while U+0080 and the no-break space stay, so only codes below
  // 0x20 and 0x7F are replaced.
  EXPECT_EQ(s, std::u16string(u"a b  \t\n  \r   \x80\u00A0z"));
}

// Tabs go to the next column that is a multiple of eight.
TEST(ExpandTabs, KeepsTheColumns) {
  // Columns count characters, not UTF-16 units: café fills four, so four spaces follow, and the
  // emoji's two units fill one, so seven follow; a tab already at a stop, as after 12345678, moves
  // a full eight.
  const TextCase cases[] = {
      {"\tx", "        x"},
      {"1234567\tx", "1234567 x"},
      {"12345678\tx", "12345678        x"},
      {"a\tb\tc", "a       b       c"},
      {"\t\t", "                "},
      {"caf\xC3\xA9\tx", "caf\xC3\xA9    x"},               // one column for the accented letter
      {"\xF0\x9F\x98\x80\tx", "\xF0\x9F\x98\x80       x"},  // and one for the surrogate pair
      {"no tab", "no tab"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(ExpandTabs(U16(c.in))), c.out) << c.in;
}

TEST(SpacesToNbsp, EverySpaceShows) {
  // No two plain spaces end up side by side and a line's leading space becomes &nbsp;, so a
  // browser collapses none; inside a line a run alternates, a plain space first.
  const TextCase cases[] = {{"a b", "a b"},
                            {"a  b", "a &nbsp;b"},
                            {"a   b", "a &nbsp; b"},
                            {"a    b", "a &nbsp; &nbsp;b"},
                            {" x", "&nbsp;x"},
                            {"  x", "&nbsp; x"},
                            {"   x", "&nbsp; &nbsp;x"},
                            {"x  ", "x &nbsp;"},
                            {" ", "&nbsp;"},
                            {"    ", "&nbsp; &nbsp; "},
                            {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(U8(SpacesToNbsp(U16(c.in))), c.out) << c.in;
    // A second pass finds no leading space and no two spaces together in the first pass's output,
    // so it changes nothing.
    EXPECT_EQ(SpacesToNbsp(SpacesToNbsp(U16(c.in))), SpacesToNbsp(U16(c.in))) << c.in;
    // HoldsSpacesToKeep must be true exactly when the transform changes the text: false for a b
    // and the empty line.
    EXPECT_EQ(HoldsSpacesToKeep(U16(c.in)), std::string(c.in) != c.out) << c.in;
  }
}

// Where an address ends: at what cannot be in one, and before the
// punctuation and the closing bracket of the sentence around it.
TEST(LinkUrls, AnAddressEndsWhereTheTextAroundItBegins) {
  const struct {
    const char* in;
    const char* address;  // the one address linked
    const char* after;    // what follows the link
  } cases[] = {
      {"see &lt;https://www.gnu.org/licenses/&gt;.", "https://www.gnu.org/licenses/", "&gt;."},
      {"&quot;mailto:x@y.org&quot;,", "mailto:x@y.org", "&quot;,"},
      {"(see http://a.org/b_(c))", "http://a.org/b_(c)", ")"},
      {"(http://a.org/b)", "http://a.org/b", ")"},
      {"http://a.org/x.", "http://a.org/x", "."},
      {"http://a.org/x,", "http://a.org/x", ","},
      {"http://a.org/x...", "http://a.org/x", "..."},
      {"http://a.org/x?!", "http://a.org/x", "?!"},
      {"ftp://f/p:", "ftp://f/p", ":"},
      {"http://a.org/*_~'", "http://a.org/", "*_~'"},
      {"http://a.org/?q=1&amp;", "http://a.org/?q=1&amp;", ""},
      {"http://a.org/x;", "http://a.org/x", ";"},
      {"http://a.org/x&amp;y", "http://a.org/x&amp;y", ""},
      {"http://a.org/&lt;b", "http://a.org/", "&lt;b"},
      {"http://a\"b", "http://a", "\"b"},
      {"http://a<b", "http://a", "<b"},
      {"http://a>b", "http://a", ">b"},
      {"http://a\tb", "http://a", "\tb"},
      {"http://a\x01z", "http://a", "\x01z"},
      {"http://.", "http://", "."},  // an address that is only its scheme
      {"http://", "http://", ""},
      {"file:///usr/share/common-licenses/GPL-3.", "file:///usr/share/common-licenses/GPL-3", "."},
  };
  // Each expected page is the input up to where the address starts, then the link with the address
  // as both target and text, then the rest. The balanced _(c) stays inside, while an unmatched
  // closing bracket, trailing .,:;!?*_~' and &lt;, &gt; or &quot; end the address; &amp; never
  // does, even at the end.
  for (const auto& c : cases) {
    const std::string link = std::string("<A HREF=\"") + c.address + "\">" + c.address + "</a>";
    EXPECT_EQ(U8(LinkUrls(U16(c.in), kUpper)),
              std::string(c.in).substr(0, std::string(c.in).find(c.address)) + link + c.after)
        << c.in;
  }
}

TEST(LinkUrls, LinksEveryAddressOnce) {
  struct Case {
    const char* in;
    TLinkStyle style;
    const char* out;
  };
  const Case cases[] = {
      {"go http://x.org/a now", kUpper, "go <A HREF=\"http://x.org/a\">http://x.org/a</a> now"},
      {"go http://x.org/a now", kNewWindow, "go <A HREF=\"http://x.org/a\" TARGET=\"_blank\">http://x.org/a</a> now"},
      {"go http://x.org/a now", kLower, "go <a href=\"http://x.org/a\">http://x.org/a</a> now"},
      {"http://a http://b", kUpper, "<A HREF=\"http://a\">http://a</a> <A HREF=\"http://b\">http://b</a>"},
      {"HTTP://x.org", kUpper, "HTTP://x.org"},
      {"https://s", kUpper, "<A HREF=\"https://s\">https://s</a>"},
      {"no address here: none", kUpper, "no address here: none"},
      // A later scheme's text inside an earlier link is not linked again.
      {"http://h/file://f", kUpper, "<A HREF=\"http://h/file://f\">http://h/file://f</a>"},
      {"http://h/file://f", kLower, "<a href=\"http://h/file://f\">http://h/file://f</a>"},
      // An earlier scheme's link ends a later scheme's address.
      {"mailto:a@b/http://c", kUpper, "<A HREF=\"mailto:a@b/\">mailto:a@b/</a><A HREF=\"http://c\">http://c</a>"},
      {"file://x,http://y.", kUpper, "<A HREF=\"file://x\">file://x</a>,<A HREF=\"http://y\">http://y</a>."},
      // The chain of every scheme back to back: http:// holds all the rest.
      {"http://a.ftp://b.file://c", kUpper, "<A HREF=\"http://a.ftp://b.file://c\">http://a.ftp://b.file://c</a>"},
      {"nntp://n.wais://w.gopher://g", kUpper,
       "<A HREF=\"nntp://n\">nntp://n</a>.<A HREF=\"wais://w\">wais://w</a>.<A HREF=\"gopher://g\">gopher://g</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(LinkUrls(U16(c.in), c.style)), c.out) << c.in;
}

TEST(LinkScheme, EverySchemeOfTheListIsLinked) {
  for (const char* scheme :
       {"http://", "https://", "ftp://", "gopher://", "telnet://", "wais://", "nntp://", "mailto:", "file://"}) {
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

// Lines built to make a slow path slow: each is linked in time linear in its
// length (a quadratic path would run past the test's time-out), and no page
// grows more than about ten times its line, the nine schemes' chain included.
TEST(LinkUrls, PathologicalLinesStayLinearAndSmall) {
  // Whole pieces are appended until the length reaches units, so a line may run up to one piece
  // longer.
  const auto repeat = [](std::u16string_view piece, size_t units) {
    std::u16string s;
    while (s.size() < units) s += piece;
    return s;
  };
  constexpr size_t kUnits = 1 << 20;
  const struct {
    const char* Name;
    std::u16string Line;
  } cases[] = {
      {"the nine schemes back to back",
       repeat(u"http://https://ftp://gopher://telnet://wais://nntp://mailto:file://", kUnits)},
      {"the nine schemes in reverse",
       repeat(u"file://mailto:nntp://wais://telnet://gopher://ftp://https://http://", kUnits)},
      {"one scheme over and over", repeat(u"http://", kUnits)},
      {"short addresses of every scheme", repeat(u"file://a,mailto:b.nntp://c)wais://d;http://e", kUnits)},
      {"closing brackets", u"http://a" + repeat(u")", kUnits)},
      {"opening brackets, then closing ones", u"http://" + repeat(u"(", kUnits / 2) + repeat(u")", kUnits / 2)},
      {"sentence ends", u"http://a" + repeat(u".,:!?'*_~", kUnits)},
      {"escapes that end no address", u"http://a" + repeat(u"&amp;&l&g&quo", kUnits)},
      {"semicolons after escapes", u"mailto:x" + repeat(u"&amp;;", kUnits)},
      {"colons", repeat(u"::h:ht:http:/", kUnits)},
  };
  for (const auto& c : cases) {
    for (const TLinkStyle& style : {kUpper, kNewWindow}) {
      const std::u16string page = LinkUrls(c.Line, style);
      // The bound is ten units of page per unit of line plus 64; for a line of 1,048,576 units
      // that is about 10,485,824 units.
      EXPECT_LE(page.size(), 10 * c.Line.size() + 64) << c.Name;
      std::u16string pieces;
      // The callback receives the page in successive views, with 1 << 16 (65,536) as the third
      // argument; joined, they must equal LinkUrls's page for the same style.
      LinkUrlsInPieces(c.Line, style, 1 << 16, [&pieces](std::u16string_view piece) { pieces.append(piece); });
      EXPECT_EQ(pieces, page) << c.Name;
    }
  }
}
