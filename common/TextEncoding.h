// Decoding of text-file bytes and encoding of text for saving.
#pragma once

#include <string>
#include <string_view>

// How a line list is saved: the system's default 8-bit code page (no byte-order
// mark), or one of the Unicode forms with its mark.
enum class TTextEncoding { Default, Utf8, Utf16LE, Utf16BE };

// The whole file's text: the encoding from a byte-order mark (UTF-8, then
// UTF-16 LE, then UTF-16 BE), else the default code page. After a UTF-8 mark,
// bytes that are not valid UTF-8 give the empty text. An odd last byte after a
// UTF-16 mark becomes U+FFFD.
std::u16string DecodeText(std::string_view bytes);

// The default 8-bit code page: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252 with its five undefined bytes kept as the C1 controls of the
// same value, so that no byte is lost.
std::u16string DecodeDefaultCodePage(std::string_view bytes);
// Windows-1252 as above, appended to out.
void AppendCp1252(std::u16string& out, std::string_view bytes);

// The bytes of text in an encoding, led by its byte-order mark (none for Default,
// which is UTF-8).
std::string EncodeText(std::u16string_view text, TTextEncoding encoding);

// Appends text as UTF-16 LE bytes, without a mark.
void AppendUtf16LE(std::string& out, std::u16string_view text);
