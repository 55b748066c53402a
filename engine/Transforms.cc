#include "engine/Transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/LargeBuffer.h"
#include "common/TextEncoding.h"
#include "common/TextScan.h"
#include "common/Utf8Sequence.h"
#include "common/VantrilStrings.h"

namespace {

constexpr std::array<std::u16string_view, 9> kSchemes = {
    u"http://", u"https://", u"ftp://", u"gopher://", u"telnet://", u"wais://", u"nntp://", u"mailto:", u"file://"};
// The same schemes as the bytes of a line read from a file.
constexpr std::array<std::string_view, 9> kSchemeBytes = {"http://", "https://", "ftp://",  "gopher://", "telnet://",
                                                          "wais://", "nntp://",  "mailto:", "file://"};

// Scheme k in the characters of Text.
template <typename Text>
constexpr Text SchemeText(size_t k) {
  if constexpr (std::is_same_v<Text, std::string_view>)
    return kSchemeBytes[k];
  else
    return kSchemes[k];
}

// The first colon in S at or after from, or the size of S.
size_t FindColon(std::u16string_view S, size_t from) { return FindFirstOf<u':'>(S, from); }
size_t FindColon(std::string_view S, size_t from) {
  const void* at = from < S.size() ? std::memchr(S.data() + from, ':', S.size() - from) : nullptr;
  return at ? static_cast<size_t>(static_cast<const char*>(at) - S.data()) : S.size();
}

// The characters that are dropped from the end of an address.
template <typename TChar>
constexpr const TChar* SchemeTrailers() {
  if constexpr (std::is_same_v<TChar, char>)
    return ".,:!?'*_~";
  else
    return u".,:!?'*_~";
}

// Extra units that escaping adds for c.
constexpr size_t EscapeExtra(char16_t c) { return (c == u'"') * 5 + (c == u'&') * 4 + (c == u'<' || c == u'>') * 3; }

// Extra units that escaping adds to S, counted eight units per step.
size_t EscapeExtra(std::u16string_view S) {
  using textscan::TMask8;
  const char16_t* const data = S.data();
  const size_t n = S.size();
  size_t extra = 0, i = 0;
  while (i + 8 <= n) {
    // Each lane adds at most 5 per step: 4096 steps stay within 16 bits.
    const size_t stop = std::min(n, i + size_t{8} * 4096);
    TMask8 lanes = {};
    for (; i + 8 <= stop; i += 8) {
      const textscan::TUnits8 v = textscan::Load8(data + i);
      lanes += ((v == u'"') & 5) | ((v == u'&') & 4) | (((v == u'<') | (v == u'>')) & 3);
    }
    for (int k = 0; k < 8; ++k) extra += static_cast<size_t>(lanes[k]);
  }
  for (; i < n; ++i) extra += EscapeExtra(data[i]);
  return extra;
}

constexpr bool IsEscaped(char16_t c) {
  // '"', '&', '<' and '>' are all below 64: one bit test per unit.
  constexpr uint64_t kMask = (1ull << u'"') | (1ull << u'&') | (1ull << u'<') | (1ull << u'>');
  return c < 64 && ((kMask >> c) & 1);
}

// Writes the escape of a special character at p; returns the end.
inline char16_t* PutEscape(char16_t c, char16_t* p) {
  auto put = [&p](std::initializer_list<char16_t> units) {
    for (char16_t u : units) *p++ = u;
  };
  switch (c) {
    case u'"': put({u'&', u'q', u'u', u'o', u't', u';'}); break;
    case u'&': put({u'&', u'a', u'm', u'p', u';'}); break;
    case u'<': put({u'&', u'l', u't', u';'}); break;
    default: put({u'&', u'g', u't', u';'}); break;
  }
  return p;
}

// Bit k set when S holds kSchemes[k]. Every scheme holds a colon, so only the
// text around each colon is compared.
unsigned SchemesIn(std::u16string_view S) {
  unsigned found = 0;
  for (size_t colon = FindFirstOf<u':'>(S); colon < S.size(); colon = FindFirstOf<u':'>(S, colon + 1)) {
    for (size_t k = 0; k < kSchemes.size(); ++k) {
      const std::u16string_view scheme = kSchemes[k];
      const size_t before = scheme.find(u':');
      if (colon >= before && S.substr(colon - before, scheme.size()) == scheme) found |= 1u << k;
    }
  }
  return found;
}

// S.find(Scheme, from). A scheme's colon is rarer than its first letter, so
// the search runs from colon to colon.
template <typename Text>
size_t FindScheme(Text S, Text Scheme, size_t from) {
  const size_t before = Scheme.find(':');
  if (before == Text::npos) return S.find(Scheme, from);
  for (size_t colon = FindColon(S, std::min(S.size(), from + before)); colon < S.size();
       colon = FindColon(S, colon + 1)) {
    if (S.substr(colon - before, Scheme.size()) == Scheme) return colon - before;
  }
  return Text::npos;
}

// True when an address stops at S[i], a unit that is a space or below it,
// "<", ">", '"' or "&": at the "&" only when "&lt;", "&gt;" or "&quot;"
// starts there and ends before limit.
bool StopsAddress(std::u16string_view S, size_t i, size_t limit) {
  const char16_t c = S[i];
  if (c != u'&') return true;
  const std::u16string_view rest = S.substr(i, limit - i);
  return rest.starts_with(u"&lt;") || rest.starts_with(u"&gt;") || rest.starts_with(u"&quot;");
}

// The end of an address whose scheme ends at from: the first unit at or
// after from where it stops, or limit.
size_t AddressStop(std::u16string_view S, size_t from, size_t limit) {
  const char16_t* const data = S.data();
  size_t i = from;
  for (;;) {
    for (; i + 8 <= limit; i += 8) {
      const textscan::TUnits8 v = textscan::Load8(data + i);
      const size_t lane = textscan::FirstSetLane((v <= 32) | textscan::Matches<u'<', u'>', u'"', u'&'>(v));
      if (lane < 8) {
        i += lane;
        break;
      }
    }
    for (; i < limit; ++i) {
      const char16_t c = data[i];
      if (c <= 32 || c == u'<' || c == u'>' || c == u'"' || c == u'&') break;
    }
    if (i >= limit) return limit;
    if (StopsAddress(S, i, limit)) return i;
    ++i;  // an "&" that begins no escape belongs to the address
  }
}

// AddressStop for the bytes of a line before escaping: there the address
// stops at a byte that is a space or below it, "<", ">" or '"', which are
// what the escaped stops come from; an "&" is escaped to "&amp;", which
// never stops it.
size_t AddressStop(std::string_view S, size_t from, size_t limit) {
  return FindByteWhere(S, from, limit, [](auto c) { return (c <= 32) | (c == '<') | (c == '>') | (c == '"'); });
}

// The end of the address from start to end once the punctuation that ends
// sentences and the brackets around it are left out: while it is longer than
// its scheme, a last ". , : ! ? ' * _ ~", a ";" that does not end "&amp;"
// and a ")" with more ")" than "(" in the address are dropped.
//
// In the bytes of a line before escaping (Text a std::string_view) a last
// ";" is always dropped: escaped, an address ends in "&amp;" only where its
// "&" is last, and an "&" is never dropped.
template <typename Text>
size_t TrimmedEnd(Text S, size_t start, size_t end, size_t schemeSize) {
  using TChar = typename Text::value_type;
  // The brackets are counted once, when a ")" ends the address; a dropped
  // ")" is counted off.
  std::optional<ptrdiff_t> surplus;
  while (end - start > schemeSize) {
    const TChar c = S[end - 1];
    if (c == TChar(')')) {
      if (!surplus) {
        const Text address = S.substr(start, end - start);
        surplus = std::count(address.begin(), address.end(), TChar(')')) -
                  std::count(address.begin(), address.end(), TChar('('));
      }
      if (*surplus <= 0) break;
      --*surplus;
    } else if (c == TChar(';')) {
      if constexpr (!std::is_same_v<Text, std::string_view>) {
        if (S.substr(start, end - start).ends_with(u"&amp;")) break;
      }
    } else if (Text(SchemeTrailers<TChar>()).find(c) == Text::npos) {
      break;
    }
    --end;
  }
  return end;
}

// The tags around a link in one style.
struct TLinkTags {
  std::u16string_view Open, Close;
  explicit TLinkTags(const TLinkStyle& style)
      : Open(style.UpperCaseTags ? u"<A HREF=\"" : u"<a href=\""),
        Close(style.NewWindow ? (style.UpperCaseTags ? u"\" TARGET=\"_blank\">" : u"\" target=\"_blank\">") : u"\">") {}
  void AppendLink(std::u16string& out, std::u16string_view address) const {
    out.append(Open);
    out.append(address);
    out.append(Close);
    out.append(address);
    out.append(u"</a>");
  }
};

// Where an address starts and ends in a text.
struct TSpan {
  size_t Start, End;
};

// Calls visit(start, end) for each address of scheme in S, in order, the
// scheme linked alone.
template <typename Text, typename Visit>
void VisitAddressesOf(Text S, Text scheme, const Visit& visit) {
  for (size_t at = FindScheme(S, scheme, 0); at != Text::npos;) {
    const size_t end = TrimmedEnd(S, at, AddressStop(S, at + scheme.size(), S.size()), scheme.size());
    visit(at, end);
    at = FindScheme(S, scheme, end);
  }
}

// The addresses that linking each scheme in found (bits of SchemesIn) in
// turn links in S, in the order of the text. A scheme's text inside an
// address linked already is no address, nor is one that runs into the start
// of a link, and an address ends where a link of an earlier scheme starts,
// as it would at that link's "<": so these are the links that inserting each
// scheme's links in turn makes, found in S alone.
template <typename Text>
std::vector<TSpan> LinkedAddresses(Text S, unsigned found) {
  // Where each scheme's text stands, found in one pass from colon to colon.
  std::array<std::vector<size_t>, kSchemes.size()> at;
  for (size_t colon = FindColon(S, 0); colon < S.size(); colon = FindColon(S, colon + 1)) {
    for (size_t k = 0; k < kSchemes.size(); ++k) {
      const Text scheme = SchemeText<Text>(k);
      const size_t before = scheme.find(u':');
      if ((found & (1u << k)) && colon >= before && S.substr(colon - before, scheme.size()) == scheme)
        at[k].push_back(colon - before);
    }
  }
  std::vector<TSpan> linked, added, merged;
  for (size_t k = 0; k < kSchemes.size(); ++k) {
    const Text scheme = SchemeText<Text>(k);
    const std::vector<size_t>& starts = at[k];
    added.clear();
    size_t next = 0;  // the first link of an earlier scheme that ends after the search
    size_t j = 0;     // the next of the scheme's texts
    const auto skipTo = [&](size_t from) {
      while (j < starts.size() && starts[j] < from) ++j;
    };
    while (j < starts.size()) {
      const size_t start = starts[j];
      while (next < linked.size() && linked[next].End <= start) ++next;
      if (next < linked.size() && linked[next].Start <= start) {
        skipTo(linked[next].End);  // inside a link: the search goes on after it
        continue;
      }
      if (next < linked.size() && start + scheme.size() > linked[next].Start) {
        ++j;
        continue;
      }
      const size_t limit = next < linked.size() ? linked[next].Start : S.size();
      const size_t end = TrimmedEnd(S, start, AddressStop(S, start + scheme.size(), limit), scheme.size());
      added.push_back({start, end});
      skipTo(end);
    }
    if (added.empty()) continue;
    merged.clear();
    std::merge(linked.begin(), linked.end(), added.begin(), added.end(), std::back_inserter(merged),
               [](const TSpan& a, const TSpan& b) { return a.Start < b.Start; });
    linked.swap(merged);
  }
  return linked;
}

// Calls visit(start, end) for each address that linking the schemes in
// found (bits of SchemesIn) links in S, in the order of the text. One scheme
// alone, as on most lines, is linked as it is found.
template <typename Text, typename Visit>
void VisitAddresses(Text S, unsigned found, const Visit& visit) {
  if ((found & (found - 1)) == 0) {
    VisitAddressesOf(S, SchemeText<Text>(static_cast<size_t>(std::countr_zero(found))), visit);
    return;
  }
  for (const TSpan& a : LinkedAddresses(S, found)) visit(a.Start, a.End);
}

// S with the addresses that visitAddresses(visit) visits linked, into out;
// the pieces go to flush whenever out has grown past pieceSize.
template <typename VisitAll, typename Flush>
void AppendLinked(std::u16string& out, std::u16string_view S, const VisitAll& visitAddresses, const TLinkStyle& style,
                  size_t pieceSize, const Flush& flush) {
  const TLinkTags tags(style);
  size_t i = 0;
  visitAddresses([&](size_t start, size_t end) {
    out.append(S.substr(i, start - i));
    tags.AppendLink(out, S.substr(start, end - start));
    i = end;
    if (out.size() >= pieceSize) flush();
  });
  out.append(S.substr(i));
}

// The rendering of a line from its bytes (AppendRenderedLine): one scan
// finds the few bytes that need more than widening, and the stretches
// between them are widened as they are.

using TBytes16 = uint8_t __attribute__((vector_size(16)));
using TBytes8 = uint8_t __attribute__((vector_size(8)));

// One bit per lane of a comparison of 16 bytes, lane 0 the lowest: one
// instruction where SSE2 has it.
#if defined(__SSE2__)
inline unsigned LaneBits(TBytes16 m) { return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(m))); }
#else
inline unsigned LaneBits(TBytes16 m) {
  uint64_t halves[2];
  std::memcpy(halves, &m, sizeof halves);
  // The top bit of each byte moved to bit k of the top byte, k the lane.
  constexpr uint64_t kHigh = 0x8080808080808080ull, kGather = 0x0102040810204080ull;
  const auto gather = [](uint64_t h) { return static_cast<unsigned>((((h & kHigh) >> 7) * kGather) >> 56); };
  return gather(halves[0]) | gather(halves[1]) << 8;
}
#endif

// The bytes of a line that rendering looks at: '"', '&', '<', '>', ':'
// (every scheme holds one), controls, DEL and the bytes above it, and a
// space that another space follows. Any other byte is its own unit.
//
// One bit per byte for the 16 bytes at p; p[16] is read too.
inline unsigned LookBits(const unsigned char* p) {
  TBytes16 v, next;
  std::memcpy(&v, p, sizeof v);
  std::memcpy(&next, p + 1, sizeof next);
  using TSigned16 = int8_t __attribute__((vector_size(16)));
  // '"' and '&' differ in one bit, as '<' and '>' do. The bytes outside 0x20
  // to 0x7E are those that, moved by 0x60, are above -34 as signed bytes.
  const auto m = ((v | 4) == '&') | ((v | 2) == '>') | (v == ':') | (reinterpret_cast<TSigned16>(v + 0x60) > -34) |
                 ((v == ' ') & (next == ' '));
  return LaneBits(reinterpret_cast<const TBytes16&>(m));
}

// LookBits for the last count (at most 16) bytes of a line, at p, which
// nothing may be read after.
inline unsigned LastLookBits(const unsigned char* p, size_t count) {
  unsigned char padded[32];
  std::memset(padded, 'a', sizeof padded);
  std::memcpy(padded, p, count);
  return LookBits(padded) & ((1u << count) - 1);
}

constexpr size_t kStop = SIZE_MAX;

// Calls look(i) in order for each i from from on at which a byte of the n
// at s needs a look (see LookBits); look returns where the search goes on
// (after i), or kStop.
template <typename Look>
void ForEachLook(const unsigned char* s, size_t n, size_t from, const Look& look) {
  size_t next = from;  // the bytes before it are taken care of
  for (size_t i = from; i < n;) {
    unsigned bits = i + 17 <= n ? LookBits(s + i) : LastLookBits(s + i, n - i);
    for (; bits != 0; bits &= bits - 1) {
      const size_t at = i + static_cast<size_t>(std::countr_zero(bits));
      if (at < next) continue;
      next = look(at);
      if (next == kStop) return;
    }
    // A look may have taken bytes past this block.
    i = std::max(i + 16, next);
  }
}

// Widens the count ASCII bytes at in into p and returns the end. The bytes
// from in to in + room may be read, and up to 7 units after the end may be
// written.
inline char16_t* WidenAscii(const unsigned char* in, size_t count, size_t room, char16_t* p) {
  size_t k = 0;
  for (; k < count && k + 8 <= room; k += 8) {
    TBytes8 bytes;
    std::memcpy(&bytes, in + k, sizeof bytes);
    const textscan::TUnits8 units = __builtin_convertvector(bytes, textscan::TUnits8);
    std::memcpy(p + k, &units, sizeof units);
  }
  for (; k < count; ++k) p[k] = in[k];
  return p + count;
}

inline char16_t* Put(std::u16string_view units, char16_t* p) { return std::copy(units.begin(), units.end(), p); }

// Where each scheme's colon is in it.
constexpr std::array<size_t, kSchemeBytes.size()> kColonAt = [] {
  std::array<size_t, kSchemeBytes.size()> at{};
  for (size_t k = 0; k < kSchemeBytes.size(); ++k) at[k] = kSchemeBytes[k].find(':');
  return at;
}();

// The schemes (bits as SchemesIn gives them) whose colon is at s[colon].
unsigned SchemesAtColon(std::string_view s, size_t colon) {
  if (colon == 0) return 0;
  unsigned found = 0;
  // All but "mailto:" go on with "//".
  const bool slashes = colon + 2 < s.size() && s[colon + 1] == '/' && s[colon + 2] == '/';
  const char last = s[colon - 1];
  for (size_t k = 0; k < kSchemeBytes.size(); ++k) {
    const std::string_view scheme = kSchemeBytes[k];
    const size_t before = kColonAt[k];
    // The letter before the colon tells most schemes apart at once.
    if (colon < before || last != scheme[before - 1] || (scheme.back() == '/') != slashes) continue;
    if (colon - before + scheme.size() <= s.size() &&
        std::memcmp(s.data() + colon - before, scheme.data(), scheme.size()) == 0)
      found |= 1u << k;
  }
  return found;
}

// What one scan of a line's bytes finds out.
struct TLineLook {
  size_t Extra = 0;      // units that escaping and the spaces rule add
  unsigned Found = 0;    // the schemes in it, as SchemesIn gives them
  bool Control = false;  // it holds a control byte or DEL
  bool High = false;     // it holds a byte above DEL
};

TLineLook LookAtLine(std::string_view line) {
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  TLineLook look;
  size_t from = 0;
  if (n > 0 && s[0] == ' ') {
    look.Extra += 5;
    from = 1;
  }
  ForEachLook(s, n, from, [&](size_t i) {
    switch (s[i]) {
      case '"': look.Extra += 5; break;
      case '&': look.Extra += 4; break;
      case '<':
      case '>': look.Extra += 3; break;
      case ':': look.Found |= SchemesAtColon(line, i); break;
      case ' ': look.Extra += 5; return i + 2;  // the second of the pair becomes "&nbsp;"
      default:
        if (s[i] < 0x80) {
          look.Control = true;
          return kStop;
        }
        look.High = true;
        break;
    }
    return i + 1;
  });
  return look;
}

// Writes the bytes s[from, to) of a line of n bytes, decoded, escaped and
// with its spaces kept, at p and returns the end; with lineStart, s[from]
// begins the line. A pair of spaces never straddles to, nor does a UTF-8
// sequence.
char16_t* PutRendered(const unsigned char* s, size_t from, size_t to, bool lineStart, char16_t* p) {
  const char16_t* const highBytes = DefaultCodePageHighUnits();
  size_t run = from;
  if (lineStart && from < to && s[from] == ' ') {
    p = Put(u"&nbsp;", p);
    run = from + 1;
  }
  ForEachLook(s + from, to - from, run - from, [&](size_t i) {
    const size_t at = from + i;
    p = WidenAscii(s + run, at - run, to - run, p);
    size_t next = at + 1;
    switch (s[at]) {
      case '"': p = Put(u"&quot;", p); break;
      case '&': p = Put(u"&amp;", p); break;
      case '<': p = Put(u"&lt;", p); break;
      case '>': p = Put(u"&gt;", p); break;
      case ':': *p++ = u':'; break;
      case ' ':
        p = Put(u" &nbsp;", p);
        next = at + 2;
        break;
      default: {
        // Bytes above 0x7F: one sequence, or one byte that begins none.
        size_t k = at;
        DecodeUtf8Sequence(s, to, k, p, highBytes);
        next = k;
      }
    }
    run = next;
    return next - from;
  });
  return WidenAscii(s + run, to - run, to - run, p);
}

}  // namespace

bool AppendRenderedLine(std::u16string& out, std::string_view line, const TLinkStyle& style) {
  const TLineLook look = LookAtLine(line);
  if (look.Control) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  const size_t at = out.size();
  // Decoding never gives more units than bytes: the room is enough, and the
  // rest of it is cut off at the end; 16 more for the widening's last step.
  const size_t text = n + look.Extra;
  if (look.Found == 0) {
    ReserveLarge(out, text + 16);
    out.resize(at + text + 16);
    // A line of ASCII that needs nothing is widened as it is.
    char16_t* const end = look.Extra == 0 && !look.High ? WidenAscii(s, n, n, out.data() + at)
                                                        : PutRendered(s, 0, n, true, out.data() + at);
    out.resize(static_cast<size_t>(end - out.data()));
    return true;
  }
  std::vector<TSpan> links;
  VisitAddresses(line, look.Found, [&](size_t start, size_t end) { links.push_back({start, end}); });
  const TLinkTags tags(style);
  const size_t tagUnits = tags.Open.size() + tags.Close.size() + 4;
  // Each address is written twice, its second copy within another text's room.
  const size_t room = 2 * text + links.size() * tagUnits + 16;
  ReserveLarge(out, room);
  out.resize(at + room);
  char16_t* p = out.data() + at;
  size_t from = 0;
  for (const TSpan& link : links) {
    p = PutRendered(s, from, link.Start, from == 0, p);
    p = Put(tags.Open, p);
    char16_t* const address = p;
    p = PutRendered(s, link.Start, link.End, false, p);
    const char16_t* const addressEnd = p;
    p = Put(tags.Close, p);
    p = std::copy(static_cast<const char16_t*>(address), addressEnd, p);
    p = Put(u"</a>", p);
    from = link.End;
  }
  p = PutRendered(s, from, n, from == 0, p);
  out.resize(static_cast<size_t>(p - out.data()));
  return true;
}

namespace {

// Widens the 16 bytes at in into the 16 units at p.
inline void Widen16(const unsigned char* in, char16_t* p) {
  using TUnits16 = uint16_t __attribute__((vector_size(32)));
  TBytes16 bytes;
  std::memcpy(&bytes, in, sizeof bytes);
  const TUnits16 units = __builtin_convertvector(bytes, TUnits16);
  std::memcpy(p, &units, sizeof units);
}

// True when scheme k ends its letters at s[colon], the letters all at or
// after s[lineStart], in the n bytes at s.
template <size_t k>
inline bool SchemeEndsAt(const unsigned char* s, size_t n, size_t lineStart, size_t colon) {
  constexpr std::string_view scheme = kSchemeBytes[k];
  constexpr size_t before = scheme.find(':');
  return colon - lineStart >= before && colon - before + scheme.size() <= n &&
         std::memcmp(s + colon - before, scheme.data(), scheme.size()) == 0;
}

// The scheme (its index in kSchemeBytes) whose colon is s[colon], or -1; no
// two schemes end alike, so one at most.
int SchemeAtColon(const unsigned char* s, size_t n, size_t lineStart, size_t colon) {
  if (colon == lineStart) return -1;
  // The letter before the colon tells the schemes apart but for three.
  switch (s[colon - 1]) {
    case 'p':
      return SchemeEndsAt<0>(s, n, lineStart, colon)   ? 0
             : SchemeEndsAt<2>(s, n, lineStart, colon) ? 2
             : SchemeEndsAt<6>(s, n, lineStart, colon) ? 6
                                                       : -1;
    case 's': return SchemeEndsAt<1>(s, n, lineStart, colon) ? 1 : SchemeEndsAt<5>(s, n, lineStart, colon) ? 5 : -1;
    case 'r': return SchemeEndsAt<3>(s, n, lineStart, colon) ? 3 : -1;
    case 't': return SchemeEndsAt<4>(s, n, lineStart, colon) ? 4 : -1;
    case 'o': return SchemeEndsAt<7>(s, n, lineStart, colon) ? 7 : -1;
    case 'e': return SchemeEndsAt<8>(s, n, lineStart, colon) ? 8 : -1;
    default: return -1;
  }
}

// Where the bytes of an address stop (as AddressStop finds it, the text's
// end a stop too), and whether it holds DEL, which reading makes a space,
// or a colon that ends a scheme whose letters start at or after
// s[lineStart]: then the address is not one the line's bytes show as it is.
struct TAddressScan {
  size_t Stop;
  bool NeedsLine;
};
TAddressScan ScanAddress(const unsigned char* s, size_t n, size_t lineStart, size_t from) {
  for (size_t q = from;; q += 16) {
    unsigned stops = 0, marks = 0;
    if (q + 16 <= n) {
      TBytes16 v;
      std::memcpy(&v, s + q, sizeof v);
      stops = LaneBits((v <= 32) | (v == '<') | (v == '>') | (v == '"'));
      marks = LaneBits((v == ':') | (v == 0x7F));
    } else {
      for (size_t k = 0; q + k < n; ++k) {
        const unsigned char c = s[q + k];
        stops |= unsigned{c <= 32 || c == '<' || c == '>' || c == '"'} << k;
        marks |= unsigned{c == ':' || c == 0x7F} << k;
      }
      stops |= 1u << (n - q);
    }
    // The marks before the first stop.
    for (marks &= (stops & (0u - stops)) - 1; marks != 0; marks &= marks - 1) {
      const size_t at = q + static_cast<size_t>(std::countr_zero(marks));
      if (s[at] == 0x7F || SchemeAtColon(s, n, lineStart, at) >= 0) return {at, true};
    }
    if (stops != 0) return {q + static_cast<size_t>(std::countr_zero(stops)), false};
  }
}

// True when c may be dropped from the end of an address (see TrimmedEnd).
constexpr bool MayTrail(unsigned char c) {
  return c == '.' || c == ',' || c == ':' || c == '!' || c == '?' || c == '\'' || c == '*' || c == '_' || c == '~' ||
         c == ';' || c == ')';
}

// Copies the count units at from to p, 16 at a time, and returns the end:
// up to 15 units after the end are written, and read after from's end. The
// units read after from's end may be those written: each 16 are read before
// they are written.
inline char16_t* CopyUnits(const char16_t* from, size_t count, char16_t* p) {
  for (size_t k = 0; k < count; k += 16) {
    char16_t units[16];
    std::memcpy(units, from + k, sizeof units);
    std::memcpy(p + k, units, sizeof units);
  }
  return p + count;
}

// A short text to write with a fixed number of units at once.
struct TShortUnits {
  char16_t Units[32] = {};
  size_t Size = 0;
  explicit TShortUnits(std::u16string_view a, std::u16string_view b = {}) : Size(a.size() + b.size()) {
    if (Size <= std::size(Units)) std::copy(b.begin(), b.end(), std::copy(a.begin(), a.end(), Units));
  }
  // Writes them at p, and up to 32 units in all; returns the end.
  char16_t* PutAt(char16_t* p) const {
    std::memcpy(p, Units, sizeof Units);
    return p + Size;
  }
};

// Writes the address s[from, to) at p, escaped and decoded, and returns the
// end; the address holds no byte below the space, and none of '"', '<' and
// '>'. Up to 16 units past the end may be written.
char16_t* PutAddress(const unsigned char* s, size_t n, size_t from, size_t to, char16_t* p, const char16_t* highBytes) {
  for (size_t q = from; q < to;) {
    if (q + 16 <= n) {
      Widen16(s + q, p);
      TBytes16 v;
      std::memcpy(&v, s + q, sizeof v);
      unsigned bits = LaneBits((v == '&') | (v > 0x7F));
      const size_t left = to - q;
      if (left < 16) bits &= (1u << left) - 1;
      if (bits == 0) {
        const size_t step = std::min<size_t>(16, left);
        p += step;
        q += step;
        continue;
      }
      const unsigned k = static_cast<unsigned>(std::countr_zero(bits));
      p += k;
      q += k;
    } else if (s[q] != '&' && s[q] < 0x80) {
      *p++ = s[q++];
      continue;
    }
    if (s[q] == '&') {
      p = Put(u"&amp;", p);
      ++q;
    } else {
      DecodeUtf8Sequence(s, n, q, p, highBytes);
    }
  }
  return p;
}

}  // namespace

void TUnitBuffer::Reserve(size_t units, size_t keep) {
  if (Room_ >= units) return;
  const size_t room = std::max(units, Room_ + Room_ / 2);
  auto data = std::make_unique_for_overwrite<char16_t[]>(room);
  if (keep) std::memcpy(data.get(), Data_.get(), keep * sizeof(char16_t));
  Data_ = std::move(data);
  Room_ = room;
}

namespace {

// Writes the string literal units at p and returns the end.
template <size_t N>
inline char16_t* PutLiteral(const char16_t (&units)[N], char16_t* p) {
  std::memcpy(p, units, (N - 1) * sizeof(char16_t));
  return p + (N - 1);
}

// Makes room in out for units more after p, keeping what is before p;
// returns where p is now and sets end to the end of the room.
char16_t* GrowRoom(TUnitBuffer& out, char16_t* p, size_t units, char16_t*& end) {
  const size_t at = static_cast<size_t>(p - out.Data());
  out.Reserve(at + units, at);
  end = out.Data() + out.Room();
  return out.Data() + at;
}

}  // namespace

namespace {

// True when the line that starts at from in the n bytes at s is blank as far
// as the bytes go: spaces, controls and DEL up to its break or the end.
bool BlankAhead(const unsigned char* s, size_t n, size_t from) {
  for (size_t i = from; i < n; ++i) {
    const unsigned char c = s[i];
    if (c == '\r' || c == '\n') return true;
    if (c > 0x20 && c != 0x7F) return false;
  }
  return true;
}

}  // namespace

TRenderedLines RenderLines(TUnitBuffer& out, std::string_view text, size_t from, size_t budget,
                           std::u16string_view lineEnd, const TLinkStyle& style, bool lookahead,
                           std::u16string_view paragraphEnd) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  // Every block of 16 bytes is widened whole; the last 32 bytes are left to
  // the caller, so that no block reads past the text.
  if (n - from < 32) return {from, 0};
  const size_t scanEnd = n - 32;
  const size_t last = budget < n - from ? from + budget : n;  // no line starts from here on
  const char16_t* const highBytes = DefaultCodePageHighUnits();
  const TLinkTags tags(style);
  const TShortUnits open(tags.Open), close(tags.Close), ending(lineEnd, u"\r\n");
  // A paragraph's end, and the empty line after it as it is.
  const TShortUnits paragraph(paragraphEnd, paragraphEnd.empty() ? u"" : u"\r\n\r\n");
  if (open.Size > std::size(open.Units) || close.Size > std::size(close.Units) ||
      ending.Size > std::size(ending.Units) || paragraph.Size > std::size(paragraph.Units))
    return {from, 0};  // a line end too long to write at once: the lines go one by one
  const size_t tagUnits = open.Size + close.Size + 4;
  // Room for the units of 16 bytes that are not a link: at most seven a
  // byte, or a line's end and a leading space's, and the 32 units written
  // at once after the last.
  const size_t blockRoom = 16 * std::max<size_t>(7, ending.Size + 6) + 64;
  out.Reserve((last - from) + (last - from) / 4 + 2 * blockRoom, 0);
  char16_t* p = out.Data();
  char16_t* end = out.Data() + out.Room();
  size_t i = from;  // the next byte, whose units go at p
  size_t lineStart = from, lineOut = 0;
  if (s[i] == ' ') {
    p = PutLiteral(u"&nbsp;", p);
    ++i;
  }
  while (i <= scanEnd) {
    if (static_cast<size_t>(end - p) < blockRoom) [[unlikely]]
      p = GrowRoom(out, p, blockRoom, end);
    // The 16 bytes from i0 are widened at once, and after each byte that
    // needs more the 16 from the next one, over what that one wrote.
    const size_t i0 = i;
    Widen16(s + i0, p);
    unsigned bits = LookBits(s + i0);
    if (bits == 0) {
      i += 16;
      p += 16;
      continue;
    }
    do {
      const size_t at = i0 + static_cast<size_t>(std::countr_zero(bits));
      p += at - i;
      i = at;
      const unsigned char c = s[i];
      switch (c) {
        case '"': p = PutLiteral(u"&quot;", p); break;
        case '&': p = PutLiteral(u"&amp;", p); break;
        case '<': p = PutLiteral(u"&lt;", p); break;
        case '>': p = PutLiteral(u"&gt;", p); break;
        case ' ':
          p = PutLiteral(u" &nbsp;", p);
          ++i;  // the second of the pair becomes "&nbsp;"
          break;
        case '\r':
        case '\n':
          if (const size_t next = i + 1 + (c == '\r' && s[i + 1] == '\n'); lookahead && BlankAhead(s, n, next)) {
            // The line ends its paragraph. An empty line next goes out as
            // it is after the paragraph's end; any other blank one goes the
            // long way, and this line with it.
            if (paragraph.Size == 0 || (s[next] != '\r' && s[next] != '\n')) return {lineStart, lineOut, true};
            const size_t after = next + 1 + (s[next] == '\r' && s[next + 1] == '\n');
            if (after >= last) return {lineStart, lineOut, true};
            p = paragraph.PutAt(p);
            i = after - 1;
            lineStart = after;
            lineOut = static_cast<size_t>(p - out.Data());
            if (s[lineStart] == ' ') {
              p = PutLiteral(u"&nbsp;", p);
              ++i;
            }
            break;
          }
          p = ending.PutAt(p);
          i += (c == '\r' && s[i + 1] == '\n');
          if (i + 1 >= last) return {i + 1, static_cast<size_t>(p - out.Data())};
          lineStart = i + 1;
          lineOut = static_cast<size_t>(p - out.Data());
          if (s[lineStart] == ' ') {
            p = PutLiteral(u"&nbsp;", p);
            ++i;
          }
          break;
        case ':': {
          const int k = SchemeAtColon(s, n, lineStart, i);
          if (k < 0) {
            *p++ = u':';
            break;
          }
          const std::string_view scheme = kSchemeBytes[static_cast<size_t>(k)];
          const size_t start = i - kColonAt[static_cast<size_t>(k)];
          const TAddressScan address = ScanAddress(s, n, lineStart, start + scheme.size());
          // A scheme inside the address makes links of several schemes
          // meet, which the line's own two passes sort out; DEL in it makes
          // the line one to decode first.
          if (address.NeedsLine) return {lineStart, lineOut};
          const size_t addressEnd =
              MayTrail(s[address.Stop - 1]) ? TrimmedEnd(text, start, address.Stop, scheme.size()) : address.Stop;
          // Escaped, a byte of the address is at most five units, and it is
          // written twice.
          const size_t linkRoom = tagUnits + 10 * (addressEnd - start) + blockRoom;
          if (static_cast<size_t>(end - p) < linkRoom) p = GrowRoom(out, p, linkRoom, end);
          p -= i - start;  // the scheme's letters, written as they are, go into the link
          p = open.PutAt(p);
          char16_t* const shown = p;
          p = PutAddress(s, n, start, addressEnd, p, highBytes);
          const size_t shownUnits = static_cast<size_t>(p - shown);
          p = close.PutAt(p);
          p = CopyUnits(shown, shownUnits, p);
          p = PutLiteral(u"</a>", p);
          i = addressEnd - 1;
          break;
        }
        default:
          // A control byte or DEL: the line is decoded first, the long way.
          if (c < 0x80) return {lineStart, lineOut};
          DecodeUtf8Sequence(s, n, i, p, highBytes);
          --i;
          break;
      }
      ++i;
      if (i >= i0 + 16) break;
      Widen16(s + i, p);
      bits &= ~0u << (i - i0);
    } while (bits != 0);
    if (i < i0 + 16) {
      p += i0 + 16 - i;
      i = i0 + 16;
    }
  }
  // The line that goes on into the last bytes is left to the caller.
  return {lineStart, lineOut};
}

std::u16string CaseTag(std::u16string_view Tag, bool upperCaseTags) {
  return upperCaseTags ? std::u16string(Tag) : LowerAscii(Tag);
}

void AppendHtmlEncoded(std::u16string& out, std::u16string_view S) {
  // Most lines hold no special character: one scan finds that out.
  const size_t first = FindFirstOf<u'"', u'&', u'<', u'>'>(S);
  if (first == S.size()) {
    out.append(S);
    return;
  }
  // Size the result exactly in a first pass, so it is allocated once.
  const size_t extra = EscapeExtra(S.substr(first));
  ReserveLarge(out, S.size() + extra);
  const size_t at = out.size();
  out.resize(at + S.size() + extra);
  char16_t* p = out.data() + at;
  // Copy the runs between special characters whole.
  size_t run = 0;
  for (size_t q = first; q < S.size(); q = FindFirstOf<u'"', u'&', u'<', u'>'>(S, run)) {
    p = std::copy(S.data() + run, S.data() + q, p);
    // Specials often come in runs: go on one at a time while they last.
    for (; q < S.size() && IsEscaped(S[q]); ++q) p = PutEscape(S[q], p);
    run = q;
  }
  std::copy(S.data() + run, S.data() + S.size(), p);
}

std::u16string HtmlEncode(std::u16string_view S) {
  std::u16string out;
  AppendHtmlEncoded(out, S);
  return out;
}

bool HoldsSpacesToKeep(std::u16string_view S) { return (!S.empty() && S[0] == u' ') || FindSpacePair(S) < S.size(); }

void AppendSpacesToNbsp(std::u16string& out, std::u16string_view S) {
  // A leading space shows as one of its own; the pairs are counted after it.
  size_t run = 0;
  if (!S.empty() && S[0] == u' ') {
    out.append(u"&nbsp;");
    run = 1;
  }
  if (S.size() >= (size_t{1} << 20)) {
    // A long text is measured first, so that it is written into memory
    // grown once.
    size_t pairs = 0;
    for (size_t pair = FindSpacePair(S, run); pair < S.size(); pair = FindSpacePair(S, pair + 2)) ++pairs;
    ReserveLarge(out, S.size() + pairs * 5);
  }
  for (size_t pair = FindSpacePair(S, run); pair < S.size(); pair = FindSpacePair(S, run)) {
    // The first space stays, the second becomes "&nbsp;"; the search goes on after it.
    out.append(S.substr(run, pair + 1 - run));
    out.append(u"&nbsp;");
    run = pair + 2;
  }
  out.append(S.substr(run));
}

std::u16string SpacesToNbsp(std::u16string_view S) {
  std::u16string out;
  if (S.size() < (size_t{1} << 20)) out.reserve(S.size() + 5);  // larger ones size themselves
  AppendSpacesToNbsp(out, S);
  return out;
}

void AppendLinkScheme(std::u16string& out, std::u16string_view S, std::u16string_view Scheme, const TLinkStyle& style) {
  if (Scheme.empty()) {
    out.append(S);
    return;
  }
  AppendLinked(
      out, S, [&](const auto& visit) { VisitAddressesOf<std::u16string_view>(S, Scheme, visit); }, style, SIZE_MAX,
      [] {});
}

std::u16string LinkScheme(std::u16string_view S, std::u16string_view Scheme, const TLinkStyle& style) {
  std::u16string out;
  AppendLinkScheme(out, S, Scheme, style);
  return out;
}

void AppendLinkUrls(std::u16string& out, std::u16string_view S, const TLinkStyle& style) {
  // Linking copies addresses and adds tags that hold no letter before a
  // colon, so only the schemes found up front need looking for, and a line
  // without any is copied as it is.
  const unsigned found = SchemesIn(S);
  if (found == 0) {
    out.append(S);
    return;
  }
  // A long line gets room for its text first; the links grow it further.
  ReserveLarge(out, S.size());
  AppendLinked(
      out, S, [&](const auto& visit) { VisitAddresses(S, found, visit); }, style, SIZE_MAX, [] {});
}

std::u16string LinkUrls(std::u16string_view S, const TLinkStyle& style) {
  std::u16string out;
  AppendLinkUrls(out, S, style);
  return out;
}

void LinkUrlsInPieces(std::u16string_view S, const TLinkStyle& style, size_t pieceSize,
                      const std::function<void(std::u16string_view)>& sink) {
  const unsigned found = SchemesIn(S);
  if (found == 0) {
    sink(S);
    return;
  }
  std::u16string piece;
  AppendLinked(
      piece, S, [&](const auto& visit) { VisitAddresses(S, found, visit); }, style, pieceSize,
      [&] {
        sink(piece);
        piece.clear();
      });
  sink(piece);
}

bool IsBlankLine(std::u16string_view S) {
  return std::all_of(S.begin(), S.end(), [](char16_t c) { return c <= 32; });
}
