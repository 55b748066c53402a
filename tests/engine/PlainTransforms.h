// Plain, obviously right forms of the transforms and of line splitting and
// UTF-8 decoding: one unit at a time, links inserted in place. The diff tests
// and the fuzz targets hold the fast forms against them.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "engine/Transforms.h"

inline std::u16string PlainHtmlEncode(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c == u'"')
      out += u"&quot;";
    else if (c == u'&')
      out += u"&amp;";
    else if (c == u'<')
      out += u"&lt;";
    else if (c == u'>')
      out += u"&gt;";
    else
      out += c;
  }
  return out;
}

inline std::u16string PlainSpacesToNbsp(std::u16string_view s) {
  std::u16string out;
  size_t i = 0;
  if (!s.empty() && s[0] == u' ') {
    out += u"&nbsp;";
    i = 1;
  }
  for (; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == u' ' && i + 1 < s.size() && s[i + 1] == u' ') {
      out += u"&nbsp;";
      ++i;
    }
  }
  return out;
}

// Where the links made so far lie in the text: from the first unit of their
// opening tag to just after their "</a>".
using TPlainLinks = std::vector<std::pair<size_t, size_t>>;

// Links Scheme's addresses in s, in place, one after another: the address
// runs to the first unit below 33, "<", ">" or '"', or the start of "&lt;",
// "&gt;" or "&quot;"; then its last unit is dropped while the address is
// longer than the scheme and that unit is one of ". , : ! ? ' * _ ~", a ";"
// that does not end "&amp;", or a ")" with more ")" than "(" in the address.
// A scheme found inside one of links is passed over to the link's end.
inline std::u16string PlainLinkScheme(std::u16string s, std::u16string_view scheme, const TLinkStyle& style,
                                      TPlainLinks& links) {
  const std::u16string open = CaseTag(u"<A HREF=\"", style.UpperCaseTags);
  const std::u16string close = style.NewWindow ? CaseTag(u"\" TARGET=\"_blank\">", style.UpperCaseTags) : u"\">";
  const auto stops = [&s](size_t i) {
    const std::u16string_view rest = std::u16string_view(s).substr(i);
    return s[i] < 33 || s[i] == u'<' || s[i] == u'>' || s[i] == u'"' || rest.starts_with(u"&lt;") ||
           rest.starts_with(u"&gt;") || rest.starts_with(u"&quot;");
  };
  const auto count = [&s](size_t from, size_t to, char16_t c) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i) n += s[i] == c;
    return n;
  };
  size_t p = 0;
  for (;;) {
    p = s.find(scheme, p);
    if (p == std::u16string::npos) return s;
    bool inside = false;
    for (const auto& [from, to] : links) {
      if (from <= p && p < to) {
        p = to;
        inside = true;
      }
    }
    if (inside) continue;
    size_t end = p + scheme.size();
    while (end < s.size() && !stops(end)) ++end;
    while (end - p > scheme.size()) {
      const char16_t c = s[end - 1];
      if (std::u16string_view(u".,:!?'*_~").find(c) != std::u16string_view::npos ||
          (c == u';' && !std::u16string_view(s).substr(p, end - p).ends_with(u"&amp;")) ||
          (c == u')' && count(p, end, u')') > count(p, end, u'(')))
        --end;
      else
        break;
    }
    const std::u16string address = s.substr(p, end - p);
    const std::u16string link = open + address + close + address + CaseTag(u"</a>", style.UpperCaseTags);
    s.replace(p, address.size(), link);
    for (auto& [from, to] : links) {
      if (from > p) {
        from += link.size() - address.size();
        to += link.size() - address.size();
      }
    }
    links.emplace_back(p, p + link.size());
    p += link.size();
  }
}

inline std::u16string PlainLinkScheme(std::u16string s, std::u16string_view scheme, const TLinkStyle& style) {
  TPlainLinks links;
  return PlainLinkScheme(std::move(s), scheme, style, links);
}

inline std::u16string PlainLinkUrls(std::u16string s, const TLinkStyle& style) {
  TPlainLinks links;
  for (const char16_t* scheme :
       {u"http://", u"https://", u"ftp://", u"gopher://", u"telnet://", u"wais://", u"nntp://", u"mailto:", u"file://"})
    s = PlainLinkScheme(std::move(s), scheme, style, links);
  return s;
}

// NULs and the control characters but tab, LF and CR made spaces.
inline std::u16string PlainControlsToSpaces(std::u16string s) {
  for (char16_t& c : s) {
    const bool control = c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
    if (control) c = u' ';
  }
  return s;
}

// Each tab to the next column that is a multiple of eight, a character
// (a surrogate pair, or any other unit) a column.
inline std::u16string PlainExpandTabs(std::u16string_view s) {
  std::u16string out;
  size_t column = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\t') {
      do {
        out += u' ';
        ++column;
      } while (column % 8 != 0);
      continue;
    }
    out += s[i];
    const bool pair = s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    if (pair) out += s[++i];
    ++column;
  }
  return out;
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
    const size_t len = b < 0x80                   ? 1
                       : (b >= 0xC2 && b <= 0xDF) ? 2
                       : (b >= 0xE0 && b <= 0xEF) ? 3
                       : (b >= 0xF0 && b <= 0xF4) ? 4
                                                  : 0;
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

// A line of a text's bytes as the rule splits them (as PlainLines, on the
// bytes): where it starts, its bytes, and where its break is, the text's
// size when no break ends it.
struct TPlainByteLine {
  size_t Start;
  std::string_view Bytes;
  size_t Break;
};
inline std::vector<TPlainByteLine> PlainByteLines(std::string_view text) {
  std::vector<TPlainByteLine> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    lines.push_back({at, text.substr(at, end - at), end});
    at = end + (end < text.size()) + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n');
  }
  return lines;
}

// What is wrong with units and run, what RenderLines gave for the lines of
// text from lines[first] on, against each line rendered alone by the plain
// steps and followed by lineEnd and CR LF; empty when nothing. The run must
// stop at a line start, and before budget is spent only at a line it must
// leave: one with a control or DEL, with more than one colon (links of
// several schemes may meet), whose break is among the text's last 32 bytes,
// or that no break ends.
inline std::string RenderedLinesFault(std::string_view text, const std::vector<TPlainByteLine>& lines, size_t first,
                                      size_t budget, std::u16string_view lineEnd, const TLinkStyle& style,
                                      const TRenderedLines& run, std::u16string_view units, bool lookahead = false,
                                      std::u16string_view paragraphEnd = {}) {
  // With lookahead, a line whose next is blank, or that no line follows, ends otherwise.
  const auto blank = [](std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
  };
  const auto endsOtherwise = [&](size_t k) { return k + 1 == lines.size() || blank(lines[k + 1].Bytes); };
  // With paragraphEnd, an empty line next ends the paragraph and follows as it is.
  const auto endsParagraph = [&](size_t k) {
    return !paragraphEnd.empty() && k + 1 < lines.size() && lines[k + 1].Bytes.empty();
  };
  std::u16string expected;
  size_t next = first;
  for (; next < lines.size() && lines[next].Start < run.Stop; ++next) {
    const bool paragraph = lookahead && endsParagraph(next);
    if (lookahead && endsOtherwise(next) && !paragraph) return "rendered a line whose next is blank";
    const std::u16string line = PlainControlsToSpaces(DecodeDefaultCodePage(lines[next].Bytes));
    expected += PlainLinkUrls(PlainSpacesToNbsp(PlainHtmlEncode(line)), style);
    if (paragraph) {
      expected += std::u16string(paragraphEnd) + u"\r\n\r\n";
      ++next;  // the empty line, which goes out with it
    } else {
      expected += std::u16string(lineEnd) + u"\r\n";
    }
  }
  if (units != expected) return "rendered \"" + ToUtf8(units) + "\", expected \"" + ToUtf8(expected) + "\"";
  if (run.Stop != (next == lines.size() ? text.size() : lines[next].Start)) return "stopped inside a line";
  if (next == lines.size() || run.Stop >= lines[first].Start + budget) return {};
  const TPlainByteLine& left = lines[next];
  const bool lastParagraph = lookahead && endsParagraph(next) &&
                             (next + 2 == lines.size() || lines[next + 2].Start >= lines[first].Start + budget);
  const bool mustLeave = (lookahead && endsOtherwise(next) && !endsParagraph(next)) || lastParagraph ||
                         left.Break + 32 > text.size() || std::count(left.Bytes.begin(), left.Bytes.end(), ':') > 1 ||
                         std::any_of(left.Bytes.begin(), left.Bytes.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  return mustLeave ? std::string() : "left a line it renders";
}
