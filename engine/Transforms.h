// The pure text transforms of the converter, each a function of its string
// argument and the options it names. The Append forms add their result to
// out, so the converter can build a page without a string per step.
#pragma once

#include <functional>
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

// True when the line holds nothing but characters with codes 0 to 32.
bool IsBlankLine(std::u16string_view S);
