// The fast transforms against their plain, one-unit-at-a-time forms: HTML
// escaping, spaces kept, controls made spaces, tabs expanded, one scheme
// linked and every scheme linked, in all four link styles, alone and in the
// converter's order; and runs of lines rendered straight from the bytes.
//
// Input: one byte, the scheme that LinkScheme links (below 9 one of the nine
// the converter knows, else a scheme taken from the input: a length byte,
// then the scheme); the rest is the text, read as UTF-8 with NULs kept and
// bytes that are no UTF-8 as the units U+DC80 to U+DCFF.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/VantrilStrings.h"
#include "engine/Transforms.h"
#include "fuzz/FuzzSupport.h"
#include "tests/engine/PlainTransforms.h"

namespace {

constexpr std::u16string_view kSchemes[] = {u"http://", u"https://", u"ftp://",  u"gopher://", u"telnet://",
                                            u"wais://", u"nntp://",  u"mailto:", u"file://"};

constexpr TLinkStyle kStyles[] = {{true, false}, {false, false}, {true, true}, {false, true}};

std::string About(std::u16string_view text, const TLinkStyle* style = nullptr) {
  std::string s = "text \"" + Shown(text) + "\"";
  if (style)
    s += std::string(", tags ") + (style->UpperCaseTags ? "upper" : "lower") + (style->NewWindow ? ", new window" : "");
  return s;
}

void CheckEscaping(const std::u16string& text) {
  const std::u16string plain = PlainHtmlEncode(text);
  FUZZ_CHECK(HtmlEncode(text) == plain, About(text));
  std::u16string appended = u"kept";
  AppendHtmlEncoded(appended, text);
  FUZZ_CHECK(appended == u"kept" + plain, About(text));

  const std::u16string spaced = PlainSpacesToNbsp(text);
  FUZZ_CHECK(SpacesToNbsp(text) == spaced, About(text));
  appended = u"kept";
  AppendSpacesToNbsp(appended, text);
  FUZZ_CHECK(appended == u"kept" + spaced, About(text));

  std::u16string controls = text;
  ControlsToSpaces(controls);
  FUZZ_CHECK(controls == PlainControlsToSpaces(text), About(text));
  FUZZ_CHECK(ExpandTabs(text) == PlainExpandTabs(text), About(text));
}

void CheckLinking(const std::u16string& text, std::u16string_view scheme, const TLinkStyle& style) {
  const std::u16string one = PlainLinkScheme(text, scheme, style);
  FUZZ_CHECK(LinkScheme(text, scheme, style) == one, About(text, &style) + ", scheme \"" + Shown(scheme) + "\"");
  std::u16string appended = u"kept";
  AppendLinkScheme(appended, text, scheme, style);
  FUZZ_CHECK(appended == u"kept" + one, About(text, &style) + ", scheme \"" + Shown(scheme) + "\"");

  const std::u16string all = PlainLinkUrls(text, style);
  FUZZ_CHECK(LinkUrls(text, style) == all, About(text, &style));
  appended = u"kept";
  AppendLinkUrls(appended, text, style);
  FUZZ_CHECK(appended == u"kept" + all, About(text, &style));

  // The converter's order: tabs expanded, escaped, spaces kept, then linked.
  const std::u16string line = PlainSpacesToNbsp(PlainHtmlEncode(PlainExpandTabs(text)));
  FUZZ_CHECK(LinkUrls(line, style) == PlainLinkUrls(line, style), About(text, &style) + ", escaped");
}

// Runs of lines rendered from the input's bytes in one scan, from each of
// the first lines on, against each line rendered alone: with line breaks,
// and between paragraphs.
void CheckRenderedLines(std::string_view text, const TLinkStyle& style) {
  const std::vector<TPlainByteLine> lines = PlainByteLines(text);
  TUnitBuffer buffer;
  for (size_t first = 0; first < std::min<size_t>(lines.size(), 3); ++first) {
    for (const size_t budget : {size_t{1}, text.size()}) {
      for (const bool lookahead : {false, true}) {
        const std::u16string_view paragraphEnd = lookahead ? u"</P><P>" : u"";
        const TRenderedLines run =
            RenderLines(buffer, text, lines[first].Start, budget, u"<BR>", style, lookahead, paragraphEnd);
        const std::string fault = RenderedLinesFault(text, lines, first, budget, u"<BR>", style, run,
                                                     {buffer.Data(), run.Units}, lookahead, paragraphEnd);
        FUZZ_CHECK(fault.empty(), "bytes \"" + std::string(text) + "\": " + fault);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The plain linking inserts in place: a few KB keep it quick.
  if (size > 4096) return 0;
  TFuzzInput input(data, size);
  const uint8_t pick = input.Byte();
  std::u16string scheme;
  if (pick < 9) {
    scheme = kSchemes[pick];
  } else {
    scheme = FromUtf8(input.Bytes(input.Byte()));
    // Schemes are made of letters, digits and a few signs; one holding the
    // characters of tags could be found across a link's edge, which no
    // scheme of an address can.
    const auto schemeUnit = [](char16_t c) {
      return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
             std::u16string_view(u":/.+-").find(c) != std::u16string_view::npos;
    };
    if (scheme.empty() || !std::all_of(scheme.begin(), scheme.end(), schemeUnit)) scheme = kSchemes[pick % 9];
  }
  const std::string_view bytes = input.Rest();
  const std::u16string text = FromUtf8(bytes);
  CheckEscaping(text);
  for (const TLinkStyle& style : kStyles) {
    CheckLinking(text, scheme, style);
    CheckRenderedLines(bytes, style);
  }
  return 0;
}
