// The pure text transforms of the converter, each a function of its string
// argument and the options it names. The Append forms add their result to
// out, so the converter can build a page without a string per step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/VantrilStrings.h"

// The tag options the link transforms need.
struct TLinkStyle {
  bool UpperCaseTags = true;
  bool NewWindow = false;
};

// Tag unchanged when upperCaseTags, else with A to Z made lower case.
std::u16string CaseTag(std::u16string_view Tag, bool upperCaseTags);

// '"' to "&quot;", '&' to "&amp;", '<' to "&lt;", '>' to "&gt;".
std::u16string HtmlEncode(std::u16string_view S);
void AppendHtmlEncoded(std::u16string& out, std::u16string_view S);

// ControlsToSpaces and ExpandTabs, which the line reading applies, are in
// common/VantrilStrings.h.

// A space that begins S becomes "&nbsp;", and after it each space followed
// by another space gets "&nbsp;" in the second's place: every space shows.
std::u16string SpacesToNbsp(std::u16string_view S);
void AppendSpacesToNbsp(std::u16string& out, std::u16string_view S);
// True when SpacesToNbsp changes S.
bool HoldsSpacesToKeep(std::u16string_view S);

// Every address that starts with Scheme (not empty, no "<" in it) becomes a link
// showing itself. The address runs up to the first unit that is a space or
// below it, "<", ">" or '"', or the start of "&lt;", "&gt;" or "&quot;";
// then, while it is longer than its scheme, a last ". , : ! ? ' * _ ~", a
// ";" that does not end "&amp;" and a ")" while it holds more ")" than "("
// are left out of it, to follow the link.
std::u16string LinkScheme(std::u16string_view S, std::u16string_view Scheme, const TLinkStyle& style);
void AppendLinkScheme(std::u16string& out, std::u16string_view S, std::u16string_view Scheme, const TLinkStyle& style);

// LinkScheme for http://, https://, ftp://, gopher://, telnet://, wais://,
// nntp://, mailto: and file://, in that order. A scheme's text inside a link
// that an earlier scheme made is not linked, and an address ends where such
// a link begins: each address is linked once, and no link holds another.
std::u16string LinkUrls(std::u16string_view S, const TLinkStyle& style);
void AppendLinkUrls(std::u16string& out, std::u16string_view S, const TLinkStyle& style);

// AppendLinkUrls's result handed to sink in pieces of about pieceSize
// units, in order, for a line too long to be linked into memory whole.
void LinkUrlsInPieces(std::u16string_view S, const TLinkStyle& style, size_t pieceSize,
                      const std::function<void(std::u16string_view)>& sink);

// Appends LinkUrls(SpacesToNbsp(HtmlEncode(L))) for the line L that bytes,
// a line of a text file without its break, decode to as the default code
// page does (see common/TextEncoding.h), written once and straight from the
// bytes. False, with out unchanged, when the bytes hold a control character
// or DEL (reading makes those spaces, and a tab several): such a line takes
// the long way, decoded first.
bool AppendRenderedLine(std::u16string& out, std::string_view bytes, const TLinkStyle& style);

// Room for units written at a pointer, grown without clearing what it gains.
class TUnitBuffer {
 public:
  char16_t* Data() { return Data_.get(); }
  size_t Room() const { return Room_; }
  // Makes room for at least units, keeping the first keep of those held.
  void Reserve(size_t units, size_t keep);

 private:
  std::unique_ptr<char16_t[]> Data_;
  size_t Room_ = 0;
};

// Where RenderLines stopped in the text, and the units it wrote.
struct TRenderedLines {
  size_t Stop = 0;
  size_t Units = 0;
  bool BeforeBlank = false;  // stopped at a line whose next is blank (with lookahead)
};

// AppendRenderedLine for the lines of text from the line start from on,
// each followed by lineEnd and CR LF, written at the start of out, in one
// scan of the bytes that finds the line ends as it goes. It stops at the
// first line start at or after from + budget, before a line that
// AppendRenderedLine would not render, a line with links of several schemes
// inside one another (for which it would) and a line that the end of text
// ends instead of a break; Stop is where it stopped, a line start (from
// when it rendered nothing). With lookahead, a line whose next line is
// empty ends with paragraphEnd (when given) and CR LF, and the empty line
// follows as it is; it stops at any other line whose next is blank or may
// be, whose end is not lineEnd.
TRenderedLines RenderLines(TUnitBuffer& out, std::string_view text, size_t from, size_t budget,
                           std::u16string_view lineEnd, const TLinkStyle& style, bool lookahead = false,
                           std::u16string_view paragraphEnd = {});

// True when the line holds nothing but characters with codes 0 to 32.
bool IsBlankLine(std::u16string_view S);
