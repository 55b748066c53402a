#include "engine/Transforms.h"

#include <algorithm>
#include <array>

#include "common/VantrilStrings.h"

namespace {

constexpr std::array<std::u16string_view, 9> kSchemes = {u"http://",  u"https://", u"ftp://",
                                                          u"gopher://", u"telnet://", u"wais://",
                                                          u"nntp://",  u"mailto:",  u"file://"};

}  // namespace

std::u16string CaseTag(std::u16string_view Tag, bool upperCaseTags) {
  return upperCaseTags ? std::u16string(Tag) : LowerAscii(Tag);
}

void AppendHtmlEncoded(std::u16string& out, std::u16string_view S) {
  // Size the result exactly in a first pass, so it is allocated once.
  size_t extra = 0;
  for (char16_t c : S) {
    switch (c) {
      case u'"': extra += 5; break;
      case u'&': extra += 4; break;
      case u'<':
      case u'>': extra += 3; break;
      default: break;
    }
  }
  const size_t at = out.size();
  out.resize(at + S.size() + extra);
  char16_t* p = out.data() + at;
  auto put = [&p](std::u16string_view piece) { p = std::copy(piece.begin(), piece.end(), p); };
  for (char16_t c : S) {
    switch (c) {
      case u'"': put(u"&quot;"); break;
      case u'&': put(u"&amp;"); break;
      case u'<': put(u"&lt;"); break;
      case u'>': put(u"&gt;"); break;
      default: *p++ = c;
    }
  }
}

std::u16string HtmlEncode(std::u16string_view S) {
  std::u16string out;
  AppendHtmlEncoded(out, S);
  return out;
}

void NulsToSpaces(std::u16string& S) { std::replace(S.begin(), S.end(), u'\0', u' '); }

void AppendSpacesToNbsp(std::u16string& out, std::u16string_view S) {
  size_t i = 0;
  while (i < S.size()) {
    const size_t pair = S.find(u"  ", i);
    if (pair == std::u16string_view::npos) break;
    out.append(S.substr(i, pair + 1 - i));
    out.append(u"&nbsp;");
    i = pair + 2;
  }
  out.append(S.substr(i));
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
  // Every scheme holds a colon: a line without one has nothing to link.
  if (S.find(u':') == std::u16string_view::npos) {
    out.append(S);
    return;
  }
  std::u16string current(S), next;
  for (const auto scheme : kSchemes) {
    if (current.find(scheme) == std::u16string::npos) continue;
    next.clear();
    AppendLinkScheme(next, current, scheme, style);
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
