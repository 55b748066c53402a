#include "engine/Transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/LargeBuffer.h"
#include "common/TextScan.h"
#include "common/VantrilStrings.h"

namespace {

constexpr std::array<std::u16string_view, 9> kSchemes = {
    u"http://", u"https://", u"ftp://", u"gopher://", u"telnet://", u"wais://", u"nntp://", u"mailto:", u"file://"};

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
    const size_t stop = std::min(n, i + 8 * 4096);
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
size_t FindScheme(std::u16string_view S, std::u16string_view Scheme, size_t from) {
  const size_t before = Scheme.find(u':');
  if (before == std::u16string_view::npos) return S.find(Scheme, from);
  for (size_t colon = FindFirstOf<u':'>(S, std::min(S.size(), from + before)); colon < S.size();
       colon = FindFirstOf<u':'>(S, colon + 1)) {
    if (S.substr(colon - before, Scheme.size()) == Scheme) return colon - before;
  }
  return std::u16string_view::npos;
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

// The end of the address from start to end once the punctuation that ends
// sentences and the brackets around it are left out: while it is longer than
// its scheme, a last ". , : ! ? ' * _ ~", a ";" that does not end "&amp;"
// and a ")" with more ")" than "(" in the address are dropped.
size_t TrimmedEnd(std::u16string_view S, size_t start, size_t end, size_t schemeSize) {
  const std::u16string_view address = S.substr(start, end - start);
  // Counted once; a dropped ")" is counted off.
  ptrdiff_t surplus =
      std::count(address.begin(), address.end(), u')') - std::count(address.begin(), address.end(), u'(');
  while (end - start > schemeSize) {
    const char16_t c = S[end - 1];
    const bool sentenceEnd = std::u16string_view(u".,:!?'*_~").find(c) != std::u16string_view::npos;
    const bool semicolon = c == u';' && !S.substr(start, end - start).ends_with(u"&amp;");
    const bool bracket = c == u')' && surplus > 0;
    if (!sentenceEnd && !semicolon && !bracket) break;
    if (bracket) --surplus;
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
  // Units that linking an address of that length adds.
  size_t ExtraFor(size_t length) const { return Open.size() + Close.size() + length + 4; }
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

// The addresses that linking each of schemes (none empty, none holding a
// "<") in turn links in S, in the order of the text. A scheme's text inside
// an address linked already is no address, nor is one that runs into the
// start of a link, and an address ends where a link of an earlier scheme
// starts, as it would at that link's "<": so these are the links that
// inserting each scheme's links in turn makes, found in S alone.
template <typename Schemes>
std::vector<TSpan> LinkedAddresses(std::u16string_view S, const Schemes& schemes) {
  std::vector<TSpan> linked, added, merged;
  for (const std::u16string_view scheme : schemes) {
    added.clear();
    size_t next = 0;  // the first link of an earlier scheme that ends after the search
    for (size_t at = FindScheme(S, scheme, 0); at != std::u16string_view::npos;) {
      while (next < linked.size() && linked[next].End <= at) ++next;
      if (next < linked.size() && linked[next].Start <= at) {
        at = FindScheme(S, scheme, linked[next].End);  // inside a link: the search goes on after it
        continue;
      }
      if (next < linked.size() && at + scheme.size() > linked[next].Start) {
        at = FindScheme(S, scheme, at + 1);
        continue;
      }
      const size_t limit = next < linked.size() ? linked[next].Start : S.size();
      const size_t end = TrimmedEnd(S, at, AddressStop(S, at + scheme.size(), limit), scheme.size());
      added.push_back({at, end});
      at = FindScheme(S, scheme, end);
    }
    merged.clear();
    std::merge(linked.begin(), linked.end(), added.begin(), added.end(), std::back_inserter(merged),
               [](const TSpan& a, const TSpan& b) { return a.Start < b.Start; });
    linked.swap(merged);
  }
  return linked;
}

// The schemes in found (bits of SchemesIn), in their order.
std::vector<std::u16string_view> FoundSchemes(unsigned found) {
  std::vector<std::u16string_view> schemes;
  for (size_t k = 0; k < kSchemes.size(); ++k)
    if (found & (1u << k)) schemes.push_back(kSchemes[k]);
  return schemes;
}

// S with the addresses linked, into out; the pieces go to flush whenever out
// has grown past pieceSize (never, by default).
template <typename Flush>
void AppendLinked(std::u16string& out, std::u16string_view S, const std::vector<TSpan>& addresses,
                  const TLinkStyle& style, size_t pieceSize, const Flush& flush) {
  const TLinkTags tags(style);
  size_t i = 0;
  for (const TSpan& a : addresses) {
    out.append(S.substr(i, a.Start - i));
    tags.AppendLink(out, S.substr(a.Start, a.End - a.Start));
    i = a.End;
    if (out.size() >= pieceSize) flush();
  }
  out.append(S.substr(i));
}

}  // namespace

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
  AppendLinked(out, S, LinkedAddresses(S, std::array{Scheme}), style, SIZE_MAX, [] {});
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
  const std::vector<TSpan> addresses = LinkedAddresses(S, FoundSchemes(found));
  const TLinkTags tags(style);
  size_t size = S.size();
  for (const TSpan& a : addresses) size += tags.ExtraFor(a.End - a.Start);
  ReserveLarge(out, size);
  AppendLinked(out, S, addresses, style, SIZE_MAX, [] {});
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
  AppendLinked(piece, S, LinkedAddresses(S, FoundSchemes(found)), style, pieceSize, [&] {
    sink(piece);
    piece.clear();
  });
  sink(piece);
}

bool IsBlankLine(std::u16string_view S) {
  return std::all_of(S.begin(), S.end(), [](char16_t c) { return c <= 32; });
}
