#include "engine/Transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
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
  // The brackets are counted once, when a ")" ends the address; a dropped
  // ")" is counted off.
  std::optional<ptrdiff_t> surplus;
  while (end - start > schemeSize) {
    const char16_t c = S[end - 1];
    if (c == u')') {
      if (!surplus) {
        const std::u16string_view address = S.substr(start, end - start);
        surplus = std::count(address.begin(), address.end(), u')') - std::count(address.begin(), address.end(), u'(');
      }
      if (*surplus <= 0) break;
      --*surplus;
    } else if (c == u';') {
      if (S.substr(start, end - start).ends_with(u"&amp;")) break;
    } else if (std::u16string_view(u".,:!?'*_~").find(c) == std::u16string_view::npos) {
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
template <typename Visit>
void VisitAddressesOf(std::u16string_view S, std::u16string_view scheme, const Visit& visit) {
  for (size_t at = FindScheme(S, scheme, 0); at != std::u16string_view::npos;) {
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
std::vector<TSpan> LinkedAddresses(std::u16string_view S, unsigned found) {
  // Where each scheme's text stands, found in one pass from colon to colon.
  std::array<std::vector<size_t>, kSchemes.size()> at;
  for (size_t colon = FindFirstOf<u':'>(S); colon < S.size(); colon = FindFirstOf<u':'>(S, colon + 1)) {
    for (size_t k = 0; k < kSchemes.size(); ++k) {
      const std::u16string_view scheme = kSchemes[k];
      const size_t before = scheme.find(u':');
      if ((found & (1u << k)) && colon >= before && S.substr(colon - before, scheme.size()) == scheme)
        at[k].push_back(colon - before);
    }
  }
  std::vector<TSpan> linked, added, merged;
  for (size_t k = 0; k < kSchemes.size(); ++k) {
    const std::u16string_view scheme = kSchemes[k];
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
template <typename Visit>
void VisitAddresses(std::u16string_view S, unsigned found, const Visit& visit) {
  if ((found & (found - 1)) == 0) {
    VisitAddressesOf(S, kSchemes[static_cast<size_t>(std::countr_zero(found))], visit);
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
  AppendLinked(
      out, S, [&](const auto& visit) { VisitAddressesOf(S, Scheme, visit); }, style, SIZE_MAX, [] {});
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
