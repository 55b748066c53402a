/*
 * Turns file bytes into UTF-16 text and text back into file bytes. DecodeText picks the form from
 * a byte-order mark through EncodingOfMark and sends the remaining bytes to DecodeUtf16 or to the
 * default code page. The default code page goes through AppendUtf8Or with the kCp1252Upper table.
 * EncodeText writes the matching mark before the text. TUtf8PieceEncoder carries a trailing high
 * surrogate from one Encode call to the next, so End must follow the last piece.
 */
#include "common/TextEncoding.h"

#include <bit>
#include <cstring>

#include "common/LargeBuffer.h"
#include "common/VantrilStrings.h"

namespace {

constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80 to 0xFF as Windows-1252 reads them.
struct TUpperHalf {
  char16_t Units[128];
};
constexpr TUpperHalf kCp1252Upper = [] {
  TUpperHalf t{};
  // The first 32 bytes come from kCp1252High; every later one maps to the code point of its own
  // value, e.g. byte 0xE9 is index 0x69 and gives 0x80 + 0x69 = 0xE9.
  for (int i = 0; i < 128; ++i) t.Units[i] = i < 32 ? kCp1252High[i] : static_cast<char16_t>(0x80 + i);
  return t;
}();

// A decoded text of size units, for the decoder to fill.
std::u16string TextBuffer(size_t size) {
  std::u16string out;
  ReserveLarge(out, size);
  out.resize(size);
  return out;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  // One unit per two bytes, rounded down; e.g. 5 bytes give 2 units here and a third unit, U+FFFD,
  // on the last line.
  std::u16string out = TextBuffer(bytes.size() / 2);
  // When the stored order matches the machine's own, the bytes already are the units and are
  // copied whole.
  if (!bigEndian && std::endian::native == std::endian::little) {
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
  } else {
    for (size_t i = 0; i < out.size(); ++i) {
      const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
      out[i] = bigEndian ? static_cast<char16_t>(a << 8 | b) : static_cast<char16_t>(b << 8 | a);
    }
  }
  // An odd last byte is never read by either branch above and stands as one replacement character.
  if (bytes.size() % 2) out.push_back(u'\uFFFD');
  return out;
}

}  // namespace

void AppendDefaultCodePage(std::u16string& out, std::string_view bytes) {
  AppendUtf8Or(out, bytes, kCp1252Upper.Units);
}

const char16_t* DefaultCodePageHighUnits() { return kCp1252Upper.Units; }

std::u16string DecodeDefaultCodePage(std::string_view bytes) {
  std::u16string out;
  AppendDefaultCodePage(out, bytes);
  return out;
}

bool HoldsNoText(std::string_view bytes) {
  // The mark's length is not needed, only whether a mark exists: a UTF-16 file is full of NULs,
  // yet its mark makes it text.
  size_t mark = 0;
  return EncodingOfMark(bytes, mark) == TTextEncoding::Default &&
         bytes.substr(0, kNoTextWindow).find('\0') != std::string_view::npos;
}

TTextEncoding EncodingOfMark(std::string_view bytes, size_t& markLength) {
  struct TMark {
    std::string_view Bytes;
    TTextEncoding Encoding;
  };
  static constexpr TMark kMarks[] = {{"\xEF\xBB\xBF", TTextEncoding::Utf8},
                                     {"\xFF\xFE", TTextEncoding::Utf16LE},
                                     {"\xFE\xFF", TTextEncoding::Utf16BE}};
  for (const TMark& mark : kMarks) {
    if (bytes.starts_with(mark.Bytes)) {
      markLength = mark.Bytes.size();
      return mark.Encoding;
    }
  }
  markLength = 0;
  return TTextEncoding::Default;
}

std::u16string DecodeText(std::string_view bytes) {
  size_t mark = 0;
  const TTextEncoding encoding = EncodingOfMark(bytes, mark);
  bytes.remove_prefix(mark);
  switch (encoding) {
    // After a UTF-8 mark the bytes fall through to the default code page, which decodes valid
    // UTF-8 the same way and keeps a stray byte as one character.
    case TTextEncoding::Utf8: break;  // read as without a mark: a stray byte loses no text
    case TTextEncoding::Utf16LE: return DecodeUtf16(bytes, false);
    case TTextEncoding::Utf16BE: return DecodeUtf16(bytes, true);
    case TTextEncoding::Default: break;
  }
  return DecodeDefaultCodePage(bytes);
}

void AppendUtf16LE(std::string& out, std::u16string_view text) {
  // The output grows by two bytes per unit first, so both branches write in place from at.
  const size_t at = out.size();
  out.resize(at + text.size() * 2);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.data() + at, text.data(), text.size() * 2);
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      out[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
      out[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
  }
}

std::string EncodeText(std::u16string_view text, TTextEncoding encoding) {
  switch (encoding) {
    // Default saves UTF-8 with no mark, which the default code page reads back unchanged.
    case TTextEncoding::Default: return EncodeUtf8(text);
    case TTextEncoding::Utf8: return "\xEF\xBB\xBF" + EncodeUtf8(text);
    case TTextEncoding::Utf16LE: {
      std::string out = "\xFF\xFE";
      AppendUtf16LE(out, text);
      return out;
    }
    case TTextEncoding::Utf16BE: {
      std::string out = "\xFE\xFF";
      out.reserve(2 + text.size() * 2);
      for (char16_t c : text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
      }
      return out;
    }
  }
  return {};
}

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char* TUtf8PieceEncoder::Encode(std::u16string_view piece, char* out) {
  if (piece.empty()) return out;
  // A high surrogate held from the last piece is paired with a low surrogate that opens this one;
  // otherwise it is encoded alone, and the current first unit stays in the piece.
  if (Held_) {
    const char16_t pair[2] = {Held_, piece[0]};
    const bool joined = IsLowSurrogate(piece[0]);
    out = EncodeUtf8Units(std::u16string_view(pair, joined ? 2 : 1), out);
    if (joined) piece.remove_prefix(1);
    Held_ = 0;
  }
  // A trailing high surrogate may be half of a pair. For example, a piece "a" followed by U+D83D
  // writes only "a", and a next piece starting with U+DE00 emits the pair as one character.
  if (!piece.empty() && IsHighSurrogate(piece.back())) {
    Held_ = piece.back();
    piece.remove_suffix(1);
  }
  return EncodeUtf8Units(piece, out);
}

// Encodes a high surrogate still held after the last piece and clears it, so the encoder can start
// a new text.
char* TUtf8PieceEncoder::End(char* out) {
  if (!Held_) return out;
  out = EncodeUtf8Units(std::u16string_view(&Held_, 1), out);
  Held_ = 0;
  return out;
}
