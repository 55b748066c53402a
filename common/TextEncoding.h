// Decoding of text-file bytes and encoding of text for saving.
#pragma once

#include <string>
#include <string_view>

// How a line list is saved: in the default code page, or in one of the
// Unicode forms with its mark. The default code page reads bytes as UTF-8
// when they are valid UTF-8 and as Windows-1252 otherwise, and writes UTF-8
// without a mark.
enum class TTextEncoding { Default, Utf8, Utf16LE, Utf16BE };

// The encoding a file's byte-order mark names (UTF-8, then UTF-16 LE, then
// UTF-16 BE), and the mark's length; Default and 0 without a mark.
TTextEncoding EncodingOfMark(std::string_view bytes, size_t& markLength);

// The whole file's text: the encoding from a byte-order mark (UTF-8, then
// UTF-16 LE, then UTF-16 BE), else the default code page. After a UTF-8 mark,
// bytes that are not valid UTF-8 give the empty text. An odd last byte after a
// UTF-16 mark becomes U+FFFD.
std::u16string DecodeText(std::string_view bytes);

// The default code page (Windows-1252 with its five undefined bytes kept as
// the C1 controls of the same value, so that no byte is lost).
std::u16string DecodeDefaultCodePage(std::string_view bytes);
// Windows-1252 as above, appended to out.
void AppendCp1252(std::u16string& out, std::string_view bytes);

// The bytes of text in an encoding, led by its byte-order mark (none for Default).
std::string EncodeText(std::u16string_view text, TTextEncoding encoding);

// Appends text as UTF-16 LE bytes, without a mark.
void AppendUtf16LE(std::string& out, std::u16string_view text);
