// String helpers shared by every unit: positions, conversions between the
// program's UTF-16 strings and the UTF-8 the system speaks, and number texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 1-based position of the first Sub in S at or after Start, 0 when none
// (also when Start lies beyond the end of S). Exact, case-sensitive.
int InStrFrom(int Start, std::u16string_view S, std::u16string_view Sub);

bool ContainsStr(std::u16string_view S, std::u16string_view Sub);

// UTF-8 to UTF-16 for names the system hands us (paths, arguments).
// Bytes that are not valid UTF-8 become the lone surrogates U+DC80..U+DCFF,
// which ToUtf8 turns back into the same bytes, so no file name is lost.
std::u16string FromUtf8(std::string_view s);
std::string ToUtf8(std::u16string_view s);

// Strict UTF-8 decoding: nullopt on an overlong form, a surrogate, a code
// point above U+10FFFF or a truncated sequence.
std::optional<std::u16string> DecodeUtf8Strict(std::string_view s);
// The same, appended to out; false (with out holding the valid start) on the
// first invalid sequence.
bool AppendUtf8Strict(std::u16string& out, std::string_view s);
// UTF-8 decoding that loses no byte: every valid sequence as UTF-8, and each
// byte that begins none (always 0x80 and above) as highBytes[byte - 0x80].
void AppendUtf8Or(std::u16string& out, std::string_view s, const char16_t (&highBytes)[128]);
bool IsStrictUtf8(std::string_view s);
// UTF-8 encoding of well-formed text; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view s);
// The same in one pass into room the caller gives (three bytes a unit is
// always enough); the end of what was written.
char* EncodeUtf8Units(std::u16string_view s, char* out);
// Appends the UTF-16 form of one code point.
void AppendCodePoint(std::u16string& out, char32_t cp);

// ASCII-only case helpers: tag texts and profile names compare this way.
char16_t AsciiLower(char16_t c);
std::u16string LowerAscii(std::u16string_view s);
bool SameTextAscii(std::u16string_view a, std::u16string_view b);

std::u16string_view TrimBlanks(std::u16string_view s);

// True for the characters that reading a text file makes spaces: NUL and
// every control character but tab, LF and CR (U+0001 to U+0008, U+000B,
// U+000C, U+000E to U+001F, U+007F), none of which a page may hold.
constexpr bool IsSpacedControl(char16_t c) { return (c < 32 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F; }
// Every such character becomes a space.
void ControlsToSpaces(std::u16string& S);

// Each tab of the line becomes one to eight spaces, up to the next column
// that is a multiple of eight. Columns count the line's characters from 0,
// a surrogate pair as one.
void AppendTabsExpanded(std::u16string& out, std::u16string_view line);
// The same for a part of a line that starts at column (counted from 0, every
// character one column, a tab to the next multiple of 8), which it leaves at
// the column after the part.
void AppendTabsExpanded(std::u16string& out, std::u16string_view line, size_t& column);
std::u16string ExpandTabs(std::u16string_view line);

// The text with each line break (CR LF, a lone CR or a lone LF) as one LF,
// and with each LF as CR LF: edits and the settings files end lines
// differently.
std::u16string LfLineBreaks(std::u16string_view text);
std::u16string CrLfLineBreaks(std::u16string_view text);

// A whole text read as a 32-bit integer: one optional sign, then decimal
// digits, or hexadecimal after "$", "x", "X" or (on three or more
// characters) "0x"/"0X". Hexadecimal takes up to 32 bits and wraps into the
// signed range; a decimal value outside it, or any other text, is nullopt.
std::optional<int32_t> TryStrToInt(std::u16string_view s);

std::u16string IntToStr(int64_t v);
