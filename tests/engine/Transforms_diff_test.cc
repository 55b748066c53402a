// Each fast transform against a plain, obviously right form of the same rule,
// on seeded random texts built from the pieces that make the rules branch.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "engine/Transforms.h"
#include "tests/TempDir.h"

namespace {

constexpr int kCases = 4000;

const std::vector<std::u16string> kPieces = {
    u"http://", u"https://", u"ftp://", u"gopher://", u"telnet://", u"wais://", u"nntp://", u"mailto:",
    u"file://", u"http:/",   u"ttp://", u"http",    u"file:",     u":",       u"/",       u"//",
    u" ",       u"  ",       u"   ",    u"<",       u">",         u"&",       u"\"",      u"a",
    u"x.org",   u"\u00E9",   u"\U0001F600", u"\t", u"&lt;",      u"HTTP://"};

std::u16string RandomText(std::mt19937& rng) {
  std::u16string s;
  const int pieces = static_cast<int>(rng() % 24);
  for (int k = 0; k < pieces; ++k) s += kPieces[rng() % kPieces.size()];
  return s;
}

// The rules as written: one unit at a time, links inserted in place.
std::u16string PlainHtmlEncode(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c == u'"') out += u"&quot;";
    else if (c == u'&') out += u"&amp;";
    else if (c == u'<') out += u"&lt;";
    else if (c == u'>') out += u"&gt;";
    else out += c;
  }
  return out;
}

std::u16string PlainSpacesToNbsp(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == u' ' && i + 1 < s.size() && s[i + 1] == u' ') {
      out += u"&nbsp;";
      ++i;
    }
  }
  return out;
}

std::u16string PlainLinkScheme(std::u16string s, std::u16string_view scheme, const TLinkStyle& style) {
  const std::u16string open = CaseTag(u"<A HREF=\"", style.UpperCaseTags);
  const std::u16string close = style.NewWindow ? CaseTag(u"\" TARGET=\"_blank\">", style.UpperCaseTags) : u"\">";
  int p = 1;
  for (;;) {
    p = InStrFrom(p, s, scheme);
    if (p == 0) return s;
    s.insert(static_cast<size_t>(p - 1), open);
    p += 9;
    size_t end = static_cast<size_t>(p - 1);
    while (end < s.size() && s[end] != u' ' && s[end] != u'<') ++end;
    const std::u16string address = s.substr(static_cast<size_t>(p - 1), end - static_cast<size_t>(p - 1));
    const std::u16string piece = close + address + CaseTag(u"</a>", style.UpperCaseTags);
    s.insert(end, piece);
    p = static_cast<int>(end + piece.size()) + 1;
  }
}

std::u16string PlainLinkUrls(std::u16string s, const TLinkStyle& style) {
  for (const char16_t* scheme : {u"http://", u"https://", u"ftp://", u"gopher://", u"telnet://", u"wais://",
                                 u"nntp://", u"mailto:", u"file://"})
    s = PlainLinkScheme(std::move(s), scheme, style);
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
  }
}

TEST(TransformsDiff, NulsToSpacesMatchesTheLoop) {
  std::mt19937 rng(7);
  for (int n = 0; n < kCases; ++n) {
    std::u16string s(rng() % 40, u'a');
    for (auto& c : s) c = (rng() % 4 == 0) ? u'\0' : static_cast<char16_t>(u'a' + rng() % 3);
    std::u16string plain = s;
    for (auto& c : plain)
      if (c == u'\0') c = u' ';
    NulsToSpaces(s);
    ASSERT_EQ(s, plain);
  }
}

// Lines as the rule says: cut at the first NUL, then split at CR LF, lone CR
// and lone LF, with no empty line for a break at the very end.
std::vector<std::u16string> PlainLines(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  std::vector<std::u16string> lines;
  std::u16string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(LinesDiff, SplittingMatchesTheRule) {
  // Long stretches without a break cross the eight-unit steps of the scan.
  const std::vector<std::u16string> pieces = {u"\r", u"\n", u"\r\n", u"\n\r", u"a",
                                              u"abcdefghij", u"\t", u"\u2028", std::u16string(1, u'\0')};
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

TEST(LinesDiff, FileLinesMatchDecodingThenSplitting) {
  // Byte-order marks, breaks, NULs, ASCII runs, valid and invalid UTF-8 and
  // the bytes Windows-1252 maps apart.
  const std::vector<std::string> starts = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  const std::vector<std::string> pieces = {"\r", "\n", "\r\n", std::string(1, '\0'), "a", "abcdefghijk",
                                           "\xC3\xA9", "\xF0\x9F\x98\x80", "\x80", "\x81", "\x9D\xFF", "\xE2\x82"};
  std::mt19937 rng(5);
  for (int n = 0; n < kCases; ++n) {
    std::string bytes = starts[rng() % starts.size()];
    const int count = static_cast<int>(rng() % 14);
    // Half of the texts hold only valid UTF-8.
    const size_t choices = (n % 2 == 0) ? pieces.size() : 8;
    for (int k = 0; k < count; ++k) bytes += pieces[rng() % choices];
    std::u16string text = DecodeText(bytes);
    NulsToSpaces(text);
    std::vector<std::u16string> expected, lines;
    ForEachLine(text, [&](std::u16string_view line) { expected.emplace_back(line); });
    TTextFileLines reader(bytes);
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
}

// Strict UTF-8 decoding, one byte at a time.
std::optional<std::u16string> PlainDecodeUtf8(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t len = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3
                                  : (b >= 0xF0 && b <= 0xF4)   ? 4 : 0;
    if (len == 0 || i + len > s.size()) return std::nullopt;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (c & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    AppendCodePoint(out, cp);
    i += len;
  }
  return out;
}

TEST(DecodeUtf8Diff, MatchesTheByteByByteDecoder) {
  // Runs of ASCII of every length around the eight-byte steps, mixed with
  // valid, overlong, surrogate, too-high and cut-off sequences.
  const std::vector<std::string> pieces = {"a",        "abcdefg",      "abcdefgh",     "abcdefghijklmnopq",
                                           "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC0\xAF",
                                           "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80",
                                           "\xFF",     std::string(1, '\0')};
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

}  // namespace
