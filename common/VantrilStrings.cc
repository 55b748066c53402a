/*
 * Converts between UTF-16 and UTF-8 in several ways, plus small text helpers for positions, ASCII
 * case, blanks, tabs, line breaks and integers. The strict decoders and IsStrictUtf8 share
 * Utf8SequenceAt's per-sequence rules. FromUtf8 and ToUtf8 form a lossless pair: each invalid byte
 * becomes one lone surrogate, which is later turned back into that byte. EncodeUtf8Units writes
 * into a caller buffer, and EncodeUtf8 sizes that buffer for it.
 */
#include "common/VantrilStrings.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/LargeBuffer.h"
#include "common/TextScan.h"
#include "common/Utf8Decode.h"
#include "common/Utf8Sequence.h"

// A Start below 1 counts as 1. For example, Start 3 searches from index 2, and a match there
// returns 3. An empty Sub matches at Start unless Start lies past the end.
int InStrFrom(int Start, std::u16string_view S, std::u16string_view Sub) {
  if (Start < 1) Start = 1;
  if (static_cast<size_t>(Start) > S.size()) return 0;
  const size_t at = S.find(Sub, static_cast<size_t>(Start - 1));
  return at == std::u16string_view::npos ? 0 : static_cast<int>(at + 1);
}

// An empty Sub is always found.
bool ContainsStr(std::u16string_view S, std::u16string_view Sub) { return S.find(Sub) != std::u16string_view::npos; }

// Example: 0x1F600 minus 0x10000 is 0xF600, giving high 0xD800+0x3D and low 0xDC00+0x200, that is
// D83D DE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

namespace {

// The length of the valid sequence at i, with its code point in cp, or 0.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  return Utf8SequenceAt(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i, cp);
}

// Appends the decoding of s, sized once and cut to the written length; false
// when an invalid byte stopped it.
bool AppendDecoded(std::u16string& out, std::string_view s, const char16_t* highBytes) {
  const size_t at = out.size();
  ReserveLarge(out, s.size());
  // s.size() units always suffice, because no byte yields more than one unit: a four-byte sequence
  // gives two units, and a replaced byte gives one.
  out.resize(at + s.size());
  const TUtf8Decoded decoded = DecodeUtf8Units(s, out.data() + at, highBytes);
  out.resize(static_cast<size_t>(decoded.End - out.data()));
  // Reading the whole input means no byte stopped the decoding.
  return decoded.Read == s.size();
}

}  // namespace

bool AppendUtf8Strict(std::u16string& out, std::string_view s) { return AppendDecoded(out, s, nullptr); }

void AppendUtf8Or(std::u16string& out, std::string_view s, const char16_t (&highBytes)[128]) {
  AppendDecoded(out, s, highBytes);
}

// On failure the valid start is dropped along with the rest.
std::optional<std::u16string> DecodeUtf8Strict(std::string_view s) {
  std::u16string out;
  if (!AppendUtf8Strict(out, s)) return std::nullopt;
  return out;
}

// Skips ASCII eight bytes at a time and checks each other sequence by Utf8SequenceAt's rules.
// Empty input is strict.
bool IsStrictUtf8(std::string_view s) {
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  while (i < s.size()) {
    while (i + 8 <= s.size()) {
      uint64_t word;
      std::memcpy(&word, in + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    while (i < s.size() && in[i] < 0x80) ++i;
    if (i == s.size()) break;
    char32_t cp;
    const size_t len = DecodeOne(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    const size_t len = DecodeOne(s, i, cp);
    if (len == 0) {
      // ASCII always decodes, so the byte here is 0x80 or above, and the unit lands in
      // U+DC80..U+DCFF. For example, byte 0xFF becomes U+DCFF.
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(s[i])));
      ++i;
    } else {
      AppendCodePoint(out, cp);
      i += len;
    }
  }
  return out;
}

namespace {

// cp must be at most 0x10FFFF, which every caller here ensures.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Walks UTF-16, handing each code point (or lone surrogate) to emit.
template <typename Emit>
void ForEachCodePoint(std::u16string_view s, Emit emit) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      emit(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00), false);
      ++i;
    } else {
      // Any other unit passes as it is, flagged lone when it is a surrogate.
      emit(static_cast<char32_t>(c), c >= 0xD800 && c <= 0xDFFF);
    }
  }
}

}  // namespace

char* EncodeUtf8Units(std::u16string_view s, char* out) {
  auto* p = reinterpret_cast<unsigned char*>(out);
  const char16_t* in = s.data();
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    // ASCII, four units at a time while it lasts.
    while (i + 4 <= n) {
      uint64_t word;
      std::memcpy(&word, in + i, 8);
      // The eight bytes hold four units. The mask tests bits 7 to 15 of each 16-bit lane, whatever
      // the byte order, so the block passes only when all four units are below 0x80.
      if (word & 0xFF80FF80FF80FF80ull) break;
      p[0] = static_cast<unsigned char>(in[i]);
      p[1] = static_cast<unsigned char>(in[i + 1]);
      p[2] = static_cast<unsigned char>(in[i + 2]);
      p[3] = static_cast<unsigned char>(in[i + 3]);
      p += 4;
      i += 4;
    }
    if (i == n) break;
    const char32_t c = in[i++];
    if (c < 0x80) {
      *p++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i < n && in[i] >= 0xDC00 && in[i] <= 0xDFFF) {
      // Only a high surrogate with a low one right after it takes the four-byte form, and both
      // units are consumed.
      const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (in[i++] - 0xDC00);
      *p++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
      *p++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
      // Everything left is 0x800 or above, so three bytes.
      const char32_t cp = c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;  // a lone surrogate
      *p++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
      *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
  }
  return reinterpret_cast<char*>(p);
}

std::string EncodeUtf8(std::u16string_view s) {
  // Sized once for the longest form and cut to what was written.
  std::string out(3 * s.size(), '\0');
  out.resize(static_cast<size_t>(EncodeUtf8Units(s, out.data()) - out.data()));
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachCodePoint(s, [&](char32_t cp, bool lone) {
    // A lone U+DC80..U+DCFF is a raw byte escaped by FromUtf8 and is written back as that byte.
    // Any other lone surrogate becomes U+FFFD.
    if (lone && cp >= 0xDC80 && cp <= 0xDCFF)
      out.push_back(static_cast<char>(cp - 0xDC00));  // an escaped raw byte
    else
      AppendUtf8(out, lone ? 0xFFFD : cp);
  });
  return out;
}

// Only 'A'..'Z' change. Non-ASCII letters are left as they are.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

std::u16string LowerAscii(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = AsciiLower(c);
  return out;
}

bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
  // Case folding never changes length, so unequal lengths cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Only spaces and tabs are removed. The result views s's own characters.
std::u16string_view TrimBlanks(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Examples: "-$FF" is -255, "$FFFFFFFF" wraps to -1, "-2147483648" is the minimum, "2147483648" is
// nullopt, and "+" alone is nullopt.
std::optional<int32_t> TryStrToInt(std::u16string_view s) {
  bool negative = false;
  const size_t wholeLength = s.size();
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && (s[0] == u'$' || s[0] == u'x' || s[0] == u'X')) {
    base = 16;
    s.remove_prefix(1);
  } else if (wholeLength >= 3 && s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : s) {
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return std::nullopt;
    value = value * base + static_cast<uint64_t>(digit);
    // Checking after each digit keeps value below 2^32, so the next multiply by 16 cannot overflow
    // 64 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 16) {
    const auto bits = static_cast<uint32_t>(value);
    const auto v = static_cast<int32_t>(bits);
    // Negation is taken modulo 2^32: "-$1" gives 0xFFFFFFFF, read as -1.
    return negative ? static_cast<int32_t>(0u - bits) : v;
  }
  if (negative) {
    // One more than the positive limit is allowed so that -2147483648 fits; it is negated through
    // 64 bits.
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::u16string IntToStr(int64_t v) {
  // to_string writes only ASCII digits and '-', so widening each char keeps the text.
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

void ControlsToSpaces(std::u16string& S) {
  // Controls are rare: find the first before writing anything.
  for (size_t i = FindSpacedControl(S); i < S.size(); i = FindSpacedControl(S, i + 1)) S[i] = u' ';
}

void AppendTabsExpanded(std::u16string& out, std::u16string_view line) {
  size_t column = 0;
  AppendTabsExpanded(out, line, column);
}

void AppendTabsExpanded(std::u16string& out, std::u16string_view line, size_t& column) {
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u'\t') {
      // Example: column 5 gets 3 spaces to reach 8, while column 8 gets a full 8.
      const size_t spaces = 8 - column % 8;
      out.append(spaces, u' ');
      column += spaces;
      continue;
    }
    out.push_back(c);
    // The low half of a surrogate pair is no character of its own.
    const bool lowOfPair = c >= 0xDC00 && c <= 0xDFFF && i > 0 && line[i - 1] >= 0xD800 && line[i - 1] <= 0xDBFF;
    if (!lowOfPair) ++column;
  }
}

std::u16string ExpandTabs(std::u16string_view line) {
  std::u16string out;
  out.reserve(line.size() + 8);
  AppendTabsExpanded(out, line);
  return out;
}

std::u16string LfLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r') {
      out += text[i];
      continue;
    }
    out += u'\n';
    // A CR followed by LF collapses into one LF. A lone CR also becomes LF.
    if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
  }
  return out;
}

std::u16string CrLfLineBreaks(std::u16string_view text) {
  std::u16string out;
  // The reserve leaves room for one added CR per sixteen units. Each LF grows the text by one
  // unit.
  out.reserve(text.size() + text.size() / 16);
  for (char16_t c : text) c == u'\n' ? out += u"\r\n" : out += c;
  return out;
}
