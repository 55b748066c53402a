#include "engine/Transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "common/VantrilStrings.h"

namespace {

constexpr std::array<std::u16string_view, 9> kSchemes = {u"http://",  u"https://", u"ftp://",
                                                          u"gopher://", u"telnet://", u"wais://",
                                                          u"nntp://",  u"mailto:",  u"file://"};

// Extra units that escaping adds for c.
constexpr size_t EscapeExtra(char16_t c) {
  return (c == u'"') * 5 + (c == u'&') * 4 + (c == u'<' || c == u'>') * 3;
}

constexpr bool IsEscaped(char16_t c) {
  // '"', '&', '<' and '>' are all below 64: one bit test per unit.
  constexpr uint64_t kMask = (1ull << u'"') | (1ull << u'&') | (1ull << u'<') | (1ull << u'>');
  return c < 64 && ((kMask >> c) & 1);
}

constexpr std::u16string_view EscapeOf(char16_t c) {
  switch (c) {
    case u'"': return u"&quot;";
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    default: return u"&gt;";
  }
}

// Bit k set when S holds kSchemes[k]. Every scheme holds a colon, so only the
// text around each colon is compared.
unsigned SchemesIn(std::u16string_view S) {
  unsigned found = 0;
  for (size_t colon = S.find(u':'); colon != std::u16string_view::npos; colon = S.find(u':', colon + 1)) {
    for (size_t k = 0; k < kSchemes.size(); ++k) {
      const std::u16string_view scheme = kSchemes[k];
      const size_t before = scheme.find(u':');
      if (colon >= before && S.substr(colon - before, scheme.size()) == scheme) found |= 1u << k;
    }
  }
  return found;
}

}  // namespace

std::u16string CaseTag(std::u16string_view Tag, bool upperCaseTags) {
  return upperCaseTags ? std::u16string(Tag) : LowerAscii(Tag);
}

void AppendHtmlEncoded(std::u16string& out, std::u16string_view S) {
  // Size the result exactly in a first pass, so it is allocated once. The
  // count has no branches, so the compiler can run it several units at a time.
  size_t extra = 0;
  for (char16_t c : S) extra += EscapeExtra(c);
  if (extra == 0) {
    out.append(S);
    return;
  }
  const size_t at = out.size();
  out.resize(at + S.size() + extra);
  char16_t* p = out.data() + at;
  const char16_t* run = S.data();
  const char16_t* const end = run + S.size();
  // Copy the runs between special characters whole.
  for (const char16_t* q = run; q < end; ++q) {
    if (!IsEscaped(*q)) continue;
    p = std::copy(run, q, p);
    const std::u16string_view piece = EscapeOf(*q);
    p = std::copy(piece.begin(), piece.end(), p);
    run = q + 1;
  }
  std::copy(run, end, p);
}

std::u16string HtmlEncode(std::u16string_view S) {
  std::u16string out;
  AppendHtmlEncoded(out, S);
  return out;
}

void NulsToSpaces(std::u16string& S) {
  // NULs are rare: find the first before writing anything.
  const auto first = std::find(S.begin(), S.end(), u'\0');
  std::replace(first, S.end(), u'\0', u' ');
}

void AppendSpacesToNbsp(std::u16string& out, std::u16string_view S) {
  const char16_t* run = S.data();
  const char16_t* const end = run + S.size();
  for (const char16_t* q = run; q + 1 < end; ++q) {
    if (q[0] != u' ' || q[1] != u' ') continue;
    out.append(run, static_cast<size_t>(q + 1 - run));
    out.append(u"&nbsp;");
    ++q;  // the second space is replaced, the search goes on after it
    run = q + 1;
  }
  out.append(run, static_cast<size_t>(end - run));
}

std::u16string SpacesToNbsp(std::u16string_view S) {
  std::u16string out;
  out.reserve(S.size());
  AppendSpacesToNbsp(out, S);
  return out;
}

void AppendLinkScheme(std::u16string& out, std::u16string_view S, std::u16string_view Scheme,
                      const TLinkStyle& style) {
  const std::u16string_view open = style.UpperCaseTags ? u"<A HREF=\"" : u"<a href=\"";
  const std::u16string_view close = style.NewWindow ? (style.UpperCaseTags ? u"\" TARGET=\"_blank\">"
                                                                           : u"\" target=\"_blank\">")
                                                    : u"\">";
  // Each link is inserted right where its address stands and the search goes
  // on after it, so building the result while scanning gives the same text as
  // inserting in place, in one pass.
  size_t i = 0;
  for (;;) {
    const size_t at = S.find(Scheme, i);
    if (at == std::u16string_view::npos) break;
    size_t end = at;
    while (end < S.size() && S[end] != u' ' && S[end] != u'<') ++end;
    const std::u16string_view address = S.substr(at, end - at);
    out.append(S.substr(i, at - i));
    out.append(open);
    out.append(address);
    out.append(close);
    out.append(address);
    out.append(u"</a>");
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
  const unsigned found = SchemesIn(S);
  if (found == 0) {
    out.append(S);
    return;
  }
  if ((found & (found - 1)) == 0) {
    AppendLinkScheme(out, S, kSchemes[static_cast<size_t>(std::countr_zero(found))], style);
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

bool IsBlankLine(std::u16string_view S) {
  return std::all_of(S.begin(), S.end(), [](char16_t c) { return c <= 32; });
}
