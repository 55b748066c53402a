// Plain, obviously right forms of the transforms and of line splitting and
// UTF-8 decoding: one unit at a time, links inserted in place. The diff tests
// and the fuzz targets hold the fast forms against them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/VantrilStrings.h"
#include "engine/Transforms.h"

inline std::u16string PlainHtmlEncode(std::u16string_view s) {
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

inline std::u16string PlainSpacesToNbsp(std::u16string_view s) {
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

inline std::u16string PlainLinkScheme(std::u16string s, std::u16string_view scheme, const TLinkStyle& style) {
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

inline std::u16string PlainLinkUrls(std::u16string s, const TLinkStyle& style) {
  for (const char16_t* scheme : {u"http://", u"https://", u"ftp://", u"gopher://", u"telnet://", u"wais://",
                                 u"nntp://", u"mailto:", u"file://"})
    s = PlainLinkScheme(std::move(s), scheme, style);
  return s;
}

// Lines as the rule says: cut at the first NUL, then split at CR LF, lone CR
// and lone LF, with no empty line for a break at the very end.
inline std::vector<std::u16string> PlainLines(std::u16string_view text) {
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

// Strict UTF-8 decoding, one byte at a time.
inline std::optional<std::u16string> PlainDecodeUtf8(std::string_view s) {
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
