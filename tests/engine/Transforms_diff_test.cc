// Each fast transform against a plain, obviously right form of the same rule,
// on seeded random texts built from the pieces that make the rules branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "engine/Transforms.h"
#include "tests/TempDir.h"
#include "tests/engine/PlainTransforms.h"

namespace {

constexpr int kCases = 4000;

const std::vector<std::u16string> kPieces = {
    u"http://", u"https://", u"ftp://",  u"gopher://", u"telnet://", u"wais://", u"nntp://", u"mailto:", u"file://",
    u"http:/",  u"ttp://",   u"http",    u"file:",     u":",         u"/",       u"//",      u" ",       u"  ",
    u"   ",     u"<",        u">",       u"&",         u"\"",        u"a",       u"x.org",   u"\u00E9",  u"\U0001F600",
    u"\t",      u"&lt;",     u"HTTP://", u"&gt;",      u"&quot;",    u"&amp;",   u".",       u",",       u")",
    u"(",       u";",        u"'",       u"_",         u"\x0C",      u"\x7F",    u"\x01",    u"&nbsp;"};

std::u16string RandomText(std::mt19937& rng) {
  std::u16string s;
  const int pieces = static_cast<int>(rng() % 24);
  for (int k = 0; k < pieces; ++k) s += kPieces[rng() % kPieces.size()];
  return s;
}

TEST(TransformsDiff, MatchThePlainRulesOnRandomTexts) {
  std::mt19937 rng(20261215);
  const TLinkStyle styles[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (int n = 0; n < kCases; ++n) {
    const std::u16string s = RandomText(rng);
    ASSERT_EQ(HtmlEncode(s), PlainHtmlEncode(s)) << U8(s);
    ASSERT_EQ(SpacesToNbsp(s), PlainSpacesToNbsp(s)) << U8(s);
    const TLinkStyle& style = styles[n % 4];
    ASSERT_EQ(LinkUrls(s, style), PlainLinkUrls(s, style)) << U8(s);
    // The converter's order: escaped, spaces kept, then linked.
    const std::u16string line = SpacesToNbsp(HtmlEncode(s));
    ASSERT_EQ(LinkUrls(line, style), PlainLinkUrls(line, style)) << U8(s);
    std::u16string appended = u"kept";
    AppendLinkUrls(appended, s, style);
    ASSERT_EQ(appended, u"kept" + PlainLinkUrls(s, style)) << U8(s);
    for (size_t pieceSize : {1, 7, 1 << 16}) {
      std::u16string joined;
      LinkUrlsInPieces(line, style, pieceSize, [&](std::u16string_view piece) { joined.append(piece); });
      ASSERT_EQ(joined, PlainLinkUrls(line, style)) << pieceSize << " " << U8(s);
    }
  }
}

// The pieces of the lines of bytes rendered: the last four are controls.
const std::vector<std::string> kLinePieces = {"http://",
                                              "https://",
                                              "ftp://",
                                              "gopher://",
                                              "telnet://",
                                              "wais://",
                                              "nntp://",
                                              "mailto:",
                                              "file://",
                                              "http:/",
                                              "ttp://",
                                              ":",
                                              "/",
                                              " ",
                                              "  ",
                                              "   ",
                                              "<",
                                              ">",
                                              "&",
                                              "\"",
                                              "a",
                                              "x.org",
                                              "abcdefghijklmno",
                                              "abcdefghijklmnopq",
                                              "\xC3\xA9",
                                              "\xE2\x82\xAC",
                                              "\xF0\x9F\x98\x80",
                                              "\x80",
                                              "\xE2\x82",
                                              "\xFF",
                                              "&lt;",
                                              "&amp;",
                                              ".",
                                              ",",
                                              ")",
                                              "(",
                                              ";",
                                              "'",
                                              "_",
                                              "\t",
                                              "\x0C",
                                              "\x7F",
                                              std::string(1, '\0')};

// A line rendered straight from its bytes against the plain steps: decoded
// as the default code page, controls made spaces, escaped, spaces kept and
// linked. Runs of every length around the 16-byte steps of the scan cross
// the pieces that make the rules branch, and UTF-8 and stray bytes sit
// beside them.
TEST(TransformsDiff, LinesRenderedFromBytesMatchThePlainSteps) {
  const std::vector<std::string>& pieces = kLinePieces;
  const TLinkStyle styles[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  std::mt19937 rng(29);
  for (int n = 0; n < kCases; ++n) {
    std::string bytes;
    const int count = static_cast<int>(rng() % 24);
    // Most lines hold no control, so that they are rendered.
    const size_t choices = n % 4 == 0 ? pieces.size() : pieces.size() - 4;
    for (int k = 0; k < count; ++k) bytes += pieces[rng() % choices];
    const TLinkStyle& style = styles[n % 4];
    const std::u16string line = PlainControlsToSpaces(DecodeDefaultCodePage(bytes));
    std::u16string out = u"kept";
    if (AppendRenderedLine(out, bytes, style)) {
      ASSERT_EQ(out, u"kept" + PlainLinkUrls(PlainSpacesToNbsp(PlainHtmlEncode(line)), style)) << n;
    } else {
      ASSERT_EQ(out, u"kept") << n;
      ASSERT_NE(bytes.find_first_of(std::string("\t\x0C\x7F\0", 4)), std::string::npos) << n;
    }
  }
}

// Runs of lines rendered in one scan, each with its end, against each line
// rendered alone by the plain steps. A run stops at a line start, and
// before the budget is spent only at a line it must leave: one with a
// control or DEL, with more than one colon (links of several schemes may
// meet), or whose break is among the text's last 32 bytes, or that no break
// ends; between paragraphs, also one whose next line is blank, but for an
// empty line, which may go out with the line before it.
TEST(TransformsDiff, RunsOfLinesMatchThePlainStepsLineByLine) {
  std::vector<std::string> pieces(kLinePieces.begin(), kLinePieces.end() - 4);
  for (const char* piece : {"\n", "\r", "\r\n", "\n\r", "\n\n"})
    for (int copies = 0; copies < 3; ++copies) pieces.emplace_back(piece);
  const std::vector<std::string> controls(kLinePieces.end() - 4, kLinePieces.end());
  const TLinkStyle styles[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  std::mt19937 rng(41);
  TUnitBuffer buffer;
  for (int n = 0; n < kCases; ++n) {
    std::string text;
    const int count = static_cast<int>(rng() % 120);
    for (int k = 0; k < count; ++k)
      text += n % 4 == 0 && rng() % 16 == 0 ? controls[rng() % controls.size()] : pieces[rng() % pieces.size()];
    const std::vector<TPlainByteLine> lines = PlainByteLines(text);
    if (lines.empty()) continue;
    const TLinkStyle& style = styles[n % 4];
    const std::u16string_view lineEnd = n % 3 == 0 ? u"" : n % 3 == 1 ? u"<BR>" : u"</P><P>";
    const size_t budget = rng() % 2 ? 1 + rng() % 64 : text.size();
    const size_t first = rng() % lines.size();
    // Half of them as between paragraphs, where a line before a blank one ends otherwise.
    const bool lookahead = n % 2 == 1;
    const std::u16string_view paragraphEnd = lookahead && n % 4 == 1 ? u"</P><P>" : u"";
    const TRenderedLines run =
        RenderLines(buffer, text, lines[first].Start, budget, lineEnd, style, lookahead, paragraphEnd);
    ASSERT_EQ(RenderedLinesFault(text, lines, first, budget, lineEnd, style, run, {buffer.Data(), run.Units}, lookahead,
                                 paragraphEnd),
              "")
        << n << " " << text;
  }
}

TEST(TransformsDiff, ControlsAndTabsMatchTheLoops) {
  std::mt19937 rng(7);
  const char16_t units[] = {u'\0', u'\t', u'\n', u'\r', 0x0B, 0x0C, 0x1F, 0x7F, 0x80, u'a', u'\u00E9', 0xD83D, 0xDE00};
  for (int n = 0; n < kCases; ++n) {
    std::u16string s(rng() % 40, u'a');
    for (auto& c : s) c = units[rng() % std::size(units)];
    ASSERT_EQ(ExpandTabs(s), PlainExpandTabs(s)) << U8(s);
    const std::u16string plain = PlainControlsToSpaces(s);
    ControlsToSpaces(s);
    ASSERT_EQ(s, plain);
  }
}

TEST(LinesDiff, SplittingMatchesTheRule) {
  // Long stretches without a break cross the eight-unit steps of the scan.
  const std::vector<std::u16string> pieces = {
      u"\r", u"\n", u"\r\n", u"\n\r", u"a", u"abcdefghij", u"\t", u"\u2028", std::u16string(1, u'\0')};
  std::mt19937 rng(3);
  for (int n = 0; n < kCases; ++n) {
    std::u16string text;
    const int count = static_cast<int>(rng() % 16);
    // A NUL in one text of four at most.
    const size_t choices = (n % 4 == 0) ? pieces.size() : pieces.size() - 1;
    for (int k = 0; k < count; ++k) text += pieces[rng() % choices];
    std::vector<std::u16string> lines;
    ForEachLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(lines, PlainLines(text)) << n;
  }
}

// Reads bytes with TTextFileLines and checks its lines against the whole
// text decoded, its controls made spaces, then split, and with expandTabs
// its lines' tabs expanded.
void ExpectFileLinesAsSplit(const std::string& bytes, int n, bool expandTabs) {
  const std::u16string text = PlainControlsToSpaces(DecodeText(bytes));
  std::vector<std::u16string> expected, lines;
  ForEachLine(text, [&](std::u16string_view line) {
    expected.push_back(expandTabs ? PlainExpandTabs(line) : std::u16string(line));
  });
  TTextFileLines reader(bytes, expandTabs);
  std::u16string_view previous;
  for (std::u16string_view line; reader.Next(line);) {
    // The line before stays readable while the next is read.
    if (!lines.empty()) {
      ASSERT_EQ(previous, lines.back()) << n;
    }
    lines.emplace_back(line);
    previous = line;
  }
  ASSERT_EQ(lines, expected) << n;
}

TEST(LinesDiff, FileLinesMatchDecodingThenSplitting) {
  // Byte-order marks, breaks, NULs, ASCII runs, valid and invalid UTF-8 and
  // the bytes Windows-1252 maps apart.
  const std::vector<std::string> starts = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  const std::vector<std::string> pieces = {
      "\r",      "\n",   "\r\n",     std::string(1, '\0'), "a",    "abcdefghijk", "\t",
      "\x0C",    "\x7F", "\xC3\xA9", "\xF0\x9F\x98\x80",   "\x80", "\x81",        "\x9D\xFF",
      "\xE2\x82"};
  std::mt19937 rng(5);
  for (int n = 0; n < kCases; ++n) {
    std::string bytes = starts[rng() % starts.size()];
    const int count = static_cast<int>(rng() % 14);
    // Half of the texts hold only valid UTF-8.
    const size_t choices = (n % 2 == 0) ? pieces.size() : 11;
    for (int k = 0; k < count; ++k) bytes += pieces[rng() % choices];
    ExpectFileLinesAsSplit(bytes, n, n % 3 != 0);
    if (HasFatalFailure()) return;
  }
}

TEST(LinesDiff, FileLinesAcrossLongStretchesMatchDecodingThenSplitting) {
  // Stretches without breaks or NULs longer than the reader looks ahead.
  const std::vector<std::string> pieces = {"\r",
                                           "\n",
                                           "\r\n",
                                           std::string(1, '\0'),
                                           "\xC3\xA9",
                                           "\t\x0C",
                                           std::string(30000, 'a'),
                                           std::string(70000, 'b'),
                                           std::string(140000, '\0')};
  std::mt19937 rng(17);
  for (int n = 0; n < 100; ++n) {
    std::string bytes;
    for (int k = static_cast<int>(rng() % 9); k > 0; --k) bytes += pieces[rng() % pieces.size()];
    ExpectFileLinesAsSplit(bytes, n, n % 2 == 0);
    if (HasFatalFailure()) return;
  }
}

TEST(DecodeUtf8Diff, MatchesTheByteByByteDecoder) {
  // Runs of ASCII of every length around the eight-byte steps, mixed with
  // valid, overlong, surrogate, too-high and cut-off sequences.
  const std::vector<std::string> pieces = {"a",
                                           "abcdefg",
                                           "abcdefgh",
                                           "abcdefghijklmnopq",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\xC0\xAF",
                                           "\xED\xA0\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xE2\x82",
                                           "\x80",
                                           "\xFF",
                                           std::string(1, '\0')};
  std::mt19937 rng(11);
  for (int n = 0; n < kCases; ++n) {
    std::string s;
    const int count = static_cast<int>(rng() % 12);
    // Most texts stay valid, so the fast path's output is compared too.
    const size_t choices = (n % 3 == 0) ? pieces.size() : 7;
    for (int k = 0; k < count; ++k) s += pieces[rng() % choices];
    ASSERT_EQ(DecodeUtf8Strict(s), PlainDecodeUtf8(s)) << n;
  }
}

// Lines with addresses of several schemes and no space between them: the
// shape whose address ends must be found without scanning to the end of the
// line for every address.
TEST(TransformsDiff, LinkUrlsOnSchemesWithoutSpacesMatchesTheRule) {
  const std::vector<std::u16string> pieces = {u"http://", u"https://",  u"ftp://",    u"mailto:", u"file://",
                                              u"nntp://", u"gopher://", u"telnet://", u"wais://", u"x.org/",
                                              u"a",       u"<",         u"&lt;",      u".",       u")"};
  const TLinkStyle styles[] = {{true, false}, {false, true}};
  std::mt19937 rng(13);
  for (int n = 0; n < 300; ++n) {
    std::u16string s;
    const int count = 1 + static_cast<int>(rng() % 60);
    for (int k = 0; k < count; ++k) s += pieces[rng() % pieces.size()];
    const TLinkStyle& style = styles[n % 2];
    ASSERT_EQ(LinkUrls(s, style), PlainLinkUrls(s, style)) << U8(s);
    std::u16string joined;
    LinkUrlsInPieces(s, style, 5, [&](std::u16string_view piece) { joined.append(piece); });
    ASSERT_EQ(joined, PlainLinkUrls(s, style)) << U8(s);
  }
}

}  // namespace
