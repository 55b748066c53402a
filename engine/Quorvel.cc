#include "engine/Quorvel.h"

#include <bit>
#include <vector>

#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "engine/Config.h"
#include "engine/Transforms.h"

std::unique_ptr<TQuorvel> Converter;

TQuorvel::TQuorvel(std::u16string programDir) {
  AppConfig = std::make_unique<TConfig>();
  try {
    AppConfig->Initialize(std::move(programDir));
  } catch (...) {
    AppConfig.reset();
    throw;
  }
}

TQuorvel::~TQuorvel() { AppConfig.reset(); }

namespace {

// Appends the lines of a page, each followed by CR LF.
class TPage {
 public:
  explicit TPage(std::u16string& text) : Text_(text) {}
  void Line(std::u16string_view line) {
    Text_.append(line);
    Text_.append(u"\r\n");
  }
  // The line is written straight into the page by build(out).
  template <typename Build>
  void LineBuiltBy(Build build) {
    build(Text_);
    Text_.append(u"\r\n");
  }

 private:
  std::u16string& Text_;
};

// Appends LinkUrls(SpacesToNbsp(line)).
void AppendNbspLinked(std::u16string& out, std::u16string_view line, const TLinkStyle& style,
                      std::u16string& scratch) {
  if (line.find(u"  ") != std::u16string_view::npos) {
    scratch.clear();
    AppendSpacesToNbsp(scratch, line);
    line = scratch;
  }
  AppendLinkUrls(out, line, style);
}

// Appends the text lines of the page (no frame, font or template) and
// returns FirstLine, the first line with its spaces kept, for the title.
std::u16string BuildBody(const std::vector<std::u16string_view>& raw, std::u16string& body) {
  const TConfig& C = *AppConfig;
  const bool upper = C.UpperCaseTags;
  const TLinkStyle style{upper, C.LinksInNewWindow};
  auto tag = [upper](std::u16string_view t) { return CaseTag(t, upper); };
  const size_t n = raw.size();
  TPage page(body);

  std::u16string encoded, scratch;
  // Line k as step 2 leaves it: escaped unless preformatted.
  auto line = [&](size_t k) -> std::u16string_view {
    if (C.Preformat) return raw[k];
    encoded.clear();
    AppendHtmlEncoded(encoded, raw[k]);
    return encoded;
  };

  const std::u16string L0(line(0));
  const std::u16string FirstLine = SpacesToNbsp(L0);
  const std::u16string LineEnd = C.Preformat ? u"" : (C.Formatting == 0 ? tag(u"<BR>") : tag(u"<P>"));

  std::u16string first;
  if (C.FirstLineTitle) {
    const std::u16string size = tag(C.TitleSize);
    first = u"  <" + size + u">" + LinkUrls(FirstLine, style) + u"</" + size + u">";
  } else if (C.Formatting == 0) {
    first = FirstLine + LineEnd;
  } else {
    first = L0;
  }

  if (C.Preformat) {
    page.Line(tag(u"    <PRE>"));
    page.Line(first);
    for (size_t k = 1; k < n; ++k) page.Line(raw[k]);
    page.Line(tag(u"    </PRE>"));
    return FirstLine;
  }

  size_t i = 1;
  if (C.FirstLineTitle && C.Formatting == 1) {
    first += LineEnd;
  } else if (C.Formatting == 1) {
    first = LineEnd + FirstLine;
    i = 0;
  }
  if (i == 1) page.Line(first);
  if (C.FirstLineTitle && C.Formatting == 1 && i < n && IsBlankLine(raw[i])) {
    page.Line(line(i));  // the blank line after the heading stays as it is
    ++i;
  }
  const std::u16string paraBreak = tag(u"</P><P>"), lineBreak = tag(u"<BR>");
  while (i < n) {
    const std::u16string_view current = i == 0 ? std::u16string_view(first) : line(i);
    size_t step = 1;
    page.LineBuiltBy([&](std::u16string& out) {
      AppendNbspLinked(out, current, style, scratch);
      if (C.Formatting == 0) {
        out.append(LineEnd);
      } else if (i + 1 < n && IsBlankLine(raw[i + 1])) {
        out.append(paraBreak);
        step = 2;
      } else if (i + 1 < n) {
        out.append(lineBreak);
      }
    });
    if (step == 2) page.Line(line(i + 1));
    i += step;
  }
  if (C.Formatting == 1) page.Line(tag(u"</P>"));
  return FirstLine;
}

}  // namespace

std::u16string BuildHtmlPage(std::u16string_view text) {
  std::vector<std::u16string_view> raw;
  ForEachLine(text, [&](std::u16string_view line) { raw.push_back(line); });
  if (raw.empty()) return {};

  const TConfig& C = *AppConfig;
  const bool upper = C.UpperCaseTags;
  auto tag = [upper](std::u16string_view t) { return CaseTag(t, upper); };

  std::u16string body;
  body.reserve(text.size() + text.size() / 8 + 64);
  std::u16string fontLine;
  if (!C.DefaultFont)
    fontLine = tag(u"    <FONT FACE=\"") + C.Font->Name + tag(u"\" SIZE=") + IntToStr(C.Font->Size) + u">";

  std::u16string page(1, u'\uFEFF');
  TPage out(page);
  if (C.ConversionMacro.empty()) {
    // The head comes before the body but its title needs the body's first
    // line: build the body aside, then join.
    const std::u16string FirstLine = BuildBody(raw, body);
    page.reserve(1 + body.size() + 512 + C.MetaTags.size());
    out.Line(tag(u"<HTML>"));
    out.Line(tag(u"  <HEAD>"));
    out.Line(u"    " + C.MetaTags);
    out.Line(tag(u"    <TITLE>") + FirstLine + tag(u"</TITLE>"));
    out.Line(tag(u"  </HEAD>"));
    if (C.UseColors) {
      out.Line(tag(u"  <BODY BGCOLOR=\"") + C.BackgroundColor + tag(u"\" TEXT=\"") + C.TextColor +
               tag(u"\" LINK=\"") + C.LinkColor + tag(u"\" VLINK=\"") + C.VisitedColor + tag(u"\" ALINK=\"") +
               C.ActiveColor + u"\">");
    } else {
      out.Line(tag(u"  <BODY>"));
    }
    if (!C.DefaultFont) out.Line(fontLine);
    page.append(body);
    body = std::u16string();
    if (!C.DefaultFont) out.Line(tag(u"    </FONT>"));
    const std::u16string LineEnd = C.Preformat ? u"" : (C.Formatting == 0 ? tag(u"<BR>") : tag(u"<P>"));
    if (C.QuorvelHyperlink)
      out.Line(LineEnd + tag(u"<A HREF") + u"=\"" + std::u16string(ProductHomePage) + u"\">Built by Quorvel" +
               tag(u"</A>"));
    else
      out.Line(u"<!--Built by Quorvel - " + std::u16string(ProductHomePage) + u" -->");
    out.Line(tag(u"  </BODY>"));
    out.Line(tag(u"</HTML>"));
    return page;
  }

  if (!C.DefaultFont) TPage(body).Line(fontLine);
  BuildBody(raw, body);
  std::u16string templateText;
  if (FileExists(C.TemplateFileName)) {
    LoadTextFile(C.TemplateFileName, templateText);
    // Every placeholder takes the body, left to right; the inserted text is
    // not searched again. The result is split into lines anew.
    std::u16string filled;
    size_t i = 0;
    for (size_t at; (at = templateText.find(C.ConversionMacro, i)) != std::u16string::npos;
         i = at + C.ConversionMacro.size()) {
      filled.append(templateText, i, at - i);
      filled.append(body);
    }
    filled.append(templateText, i);
    body = std::u16string();
    AppendNormalizedText(page, filled);
  } else {
    page.append(body);
  }
  if (!C.DefaultFont) out.Line(tag(u"    </FONT>"));
  return page;
}

void TQuorvel::ConvertTextFileToHtmlFile(const std::u16string& sTextFilename, const std::u16string& sHtmlFilename) {
  std::u16string text = DecodeText(ReadFileBytes(sTextFilename));
  NulsToSpaces(text);
  std::u16string page = BuildHtmlPage(text);
  if (page.empty()) return;
  text = std::u16string();
  if constexpr (std::endian::native == std::endian::little) {
    // The page's UTF-16 code units are already the file's bytes, mark included.
    WriteFileReplacing(sHtmlFilename, std::string_view(reinterpret_cast<const char*>(page.data()), page.size() * 2));
  } else {
    std::string bytes;
    AppendUtf16LE(bytes, page);
    WriteFileReplacing(sHtmlFilename, bytes);
  }
}
