// Decoding of text-file bytes and encoding of text for saving.
#pragma once

#include <string>
#include <string_view>

// How a line list is saved: in the default code page, or in one of the
// Unicode forms with its mark. The default code page reads every valid UTF-8
// sequence as UTF-8 and every other byte as Windows-1252, and writes UTF-8
// without a mark.
enum class TTextEncoding { Default, Utf8, Utf16LE, Utf16BE };

// The encoding a file's byte-order mark names (UTF-8, then UTF-16 LE, then
// UTF-16 BE), and the mark's length; Default and 0 without a mark.
TTextEncoding EncodingOfMark(std::string_view bytes, size_t& markLength);

// How far into a file HoldsNoText looks.
inline constexpr size_t kNoTextWindow = 8000;
// True for the bytes of a file that holds no text, such as a compressed file
// or a picture: no byte-order mark, and a NUL among the first kNoTextWindow.
bool HoldsNoText(std::string_view bytes);

// The whole file's text: the encoding from a byte-order mark (UTF-8, then
// UTF-16 LE, then UTF-16 BE), else the default code page. After a UTF-8 mark
// the text reads as the default code page does, so one stray byte costs only
// its own character. An odd last byte after a UTF-16 mark becomes U+FFFD.
std::u16string DecodeText(std::string_view bytes);

// The default code page, sequence by sequence: each valid UTF-8 sequence as
// UTF-8, each byte that begins none as its Windows-1252 character (the five
// bytes Windows-1252 leaves undefined as the C1 controls of the same value),
// so that no byte is lost and a pure Windows-1252 text reads as such.
std::u16string DecodeDefaultCodePage(std::string_view bytes);
// The same, appended to out.
void AppendDefaultCodePage(std::u16string& out, std::string_view bytes);
// The characters the default code page gives the bytes 0x80 to 0xFF that
// begin no valid UTF-8 sequence, indexed by byte - 0x80: for decoders that
// take such a table (common/Utf8Sequence.h).
const char16_t* DefaultCodePageHighUnits();

// The bytes of text in an encoding, led by its byte-order mark (none for Default).
std::string EncodeText(std::u16string_view text, TTextEncoding encoding);

// Appends text as UTF-16 LE bytes, without a mark.
void AppendUtf16LE(std::string& out, std::u16string_view text);

// Encodes a text handed over in pieces as UTF-8, byte for byte as EncodeUtf8
// encodes the whole text: a surrogate pair that two pieces part is still one
// character, and a lone surrogate becomes U+FFFD.
class TUtf8PieceEncoder {
 public:
  // The room Encode needs for a piece of units code units.
  static constexpr size_t Room(size_t units) { return 3 * units + 3; }
  // Writes the piece's bytes into out (Room(piece.size()) bytes) and returns
  // their end; a high surrogate that ends the piece waits for the next one.
  char* Encode(std::u16string_view piece, char* out);
  // The end of the text, into out (Room(0) bytes): a high surrogate still
  // waiting becomes U+FFFD.
  char* End(char* out);

 private:
  char16_t Held_ = 0;
};
