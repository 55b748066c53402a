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

constexpr std::array<std::u16string_view, 9> kSchemes = {u"http://",  u"https://", u"ftp://",
                                                          u"gopher://", u"telnet://", u"wais://",
                                                          u"nntp://",  u"mailto:",  u"file://"};

// Extra units that escaping adds for c.
constexpr size_t EscapeExtra(char16_t c) {
  return (c == u'"') * 5 + (c == u'&') * 4 + (c == u'<' || c == u'>') * 3;
}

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

// The end of the address that starts at start: the first space or "<", or
// the end of S.
size_t AddressEnd(std::u16string_view S, size_t start) { return FindFirstOf<u' ', u'<'>(S, start); }

// The tags around a link in one style.
struct TLinkTags {
  std::u16string_view Open, Close;
  explicit TLinkTags(const TLinkStyle& style)
      : Open(style.UpperCaseTags ? u"<A HREF=\"" : u"<a href=\""),
        Close(style.NewWindow ? (style.UpperCaseTags ? u"\" TARGET=\"_blank\">" : u"\" target=\"_blank\">")
                              : u"\">") {}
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

// The addresses of the schemes in found, in the order of the text; false
// when one of them starts inside another.
bool SeparateAddresses(std::u16string_view S, unsigned found, std::vector<TSpan>& addresses) {
  // Addresses that share a stretch without a space or "<" share its end, so
  // each stretch is scanned once however many addresses it holds: [from, stop)
  // is known to hold no end, and S[stop] is one (or the end of S). Starts
  // come in the order of their colons, at most a scheme's length apart
  // backwards, so a start before the known stretch needs only that gap looked at.
  size_t from = 0, stop = 0;
  bool known = false;
  auto endOf = [&](size_t start) {
    if (!known || start > stop) {
      known = true;
      from = start;
      stop = AddressEnd(S, start);
    } else if (start < from) {
      const size_t gapEnd = AddressEnd(S.substr(0, from), start);
      if (gapEnd < from) stop = gapEnd;
      from = start;
    }
    return stop;
  };
  for (size_t colon = FindFirstOf<u':'>(S); colon < S.size(); colon = FindFirstOf<u':'>(S, colon + 1)) {
    for (size_t k = 0; k < kSchemes.size(); ++k) {
      if (!(found & (1u << k))) continue;
      const std::u16string_view scheme = kSchemes[k];
      const size_t before = scheme.find(u':');
      if (colon >= before && S.substr(colon - before, scheme.size()) == scheme)
        addresses.push_back({colon - before, endOf(colon - before)});
    }
  }
  std::sort(addresses.begin(), addresses.end(), [](const TSpan& a, const TSpan& b) { return a.Start < b.Start; });
  for (size_t k = 1; k < addresses.size(); ++k)
    if (addresses[k].Start < addresses[k - 1].End) return false;
  return true;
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

void AppendSpacesToNbsp(std::u16string& out, std::u16string_view S) {
  if (S.size() >= (size_t{1} << 20)) {
    // A long text is measured first, so that it is written into memory
    // grown once.
    size_t pairs = 0;
    for (size_t pair = FindSpacePair(S); pair < S.size(); pair = FindSpacePair(S, pair + 2)) ++pairs;
    ReserveLarge(out, S.size() + pairs * 5);
  }
  size_t run = 0;
  for (size_t pair = FindSpacePair(S); pair < S.size(); pair = FindSpacePair(S, run)) {
    // The first space stays, the second becomes "&nbsp;"; the search goes on after it.
    out.append(S.substr(run, pair + 1 - run));
    out.append(u"&nbsp;");
    run = pair + 2;
  }
  out.append(S.substr(run));
}

std::u16string SpacesToNbsp(std::u16string_view S) {
  std::u16string out;
  if (S.size() < (size_t{1} << 20)) out.reserve(S.size());  // larger ones size themselves
  AppendSpacesToNbsp(out, S);
  return out;
}

void AppendLinkScheme(std::u16string& out, std::u16string_view S, std::u16string_view Scheme,
                      const TLinkStyle& style) {
  const TLinkTags tags(style);
  // Each link is inserted right where its address stands and the search goes
  // on after it, so building the result while scanning gives the same text as
  // inserting in place, in one pass.
  size_t i = 0;
  for (;;) {
    const size_t at = FindScheme(S, Scheme, i);
    if (at == std::u16string_view::npos) break;
    const size_t end = AddressEnd(S, at);
    out.append(S.substr(i, at - i));
    tags.AppendLink(out, S.substr(at, end - at));
    i = end;
  }
  out.append(S.substr(i));
}

std::u16string LinkScheme(std::u16string_view S, std::u16string_view Scheme, const TLinkStyle& style) {
  std::u16string out;
  AppendLinkScheme(out, S, Scheme, style);
  return out;
}

void AppendLinkUrls(std::u16string& out, std::u16string_view S, const TLinkStyle& style) {
  // Linking copies addresses and adds tags that hold no letter before a
  // colon, so a scheme that the line does not hold never appears on the way:
  // only the schemes found up front need a pass, and a line without any is
  // copied as it is.
  ReserveLarge(out, S.size());
  const unsigned found = SchemesIn(S);
  if (found == 0) {
    out.append(S);
    return;
  }
  if ((found & (found - 1)) == 0) {
    AppendLinkScheme(out, S, kSchemes[static_cast<size_t>(std::countr_zero(found))], style);
    return;
  }
  // When no address holds the start of another, each pass links exactly the
  // addresses of its scheme in the original text and no pass touches the
  // links of another: one pass over every address gives the same text.
  std::vector<TSpan> addresses;
  if (SeparateAddresses(S, found, addresses)) {
    const TLinkTags tags(style);
    size_t size = S.size();
    for (const TSpan& a : addresses) size += tags.ExtraFor(a.End - a.Start);
    ReserveLarge(out, size);
    size_t i = 0;
    for (const TSpan& a : addresses) {
      out.append(S.substr(i, a.Start - i));
      tags.AppendLink(out, S.substr(a.Start, a.End - a.Start));
      i = a.End;
    }
    out.append(S.substr(i));
    return;
  }
  std::u16string current(S), next;
  for (size_t k = 0; k < kSchemes.size(); ++k) {
    if (!(found & (1u << k))) continue;
    next.clear();
    AppendLinkScheme(next, current, kSchemes[k], style);
    current.swap(next);
  }
  out.append(current);
}

std::u16string LinkUrls(std::u16string_view S, const TLinkStyle& style) {
  std::u16string out;
  AppendLinkUrls(out, S, style);
  return out;
}

void LinkUrlsInPieces(std::u16string_view S, const TLinkStyle& style, size_t pieceSize,
                      const std::function<void(std::u16string_view)>& sink) {
  const unsigned found = SchemesIn(S);
  std::vector<TSpan> addresses;
  if (found == 0) {
    sink(S);
    return;
  }
  if (!SeparateAddresses(S, found, addresses)) {
    // Addresses inside others need a pass per scheme over the whole line.
    std::u16string whole;
    AppendLinkUrls(whole, S, style);
    sink(whole);
    return;
  }
  const TLinkTags tags(style);
  std::u16string piece;
  size_t i = 0;
  for (const TSpan& a : addresses) {
    piece.append(S.substr(i, a.Start - i));
    tags.AppendLink(piece, S.substr(a.Start, a.End - a.Start));
    i = a.End;
    if (piece.size() >= pieceSize) {
      sink(piece);
      piece.clear();
    }
  }
  piece.append(S.substr(i));
  sink(piece);
}

bool IsBlankLine(std::u16string_view S) {
  return std::all_of(S.begin(), S.end(), [](char16_t c) { return c <= 32; });
}
