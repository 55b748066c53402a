// What the fuzz targets share: a check that stops the run with a message
// when a result breaks a rule, a reader that takes option bytes and pieces
// off the front of the input, and printable forms of texts for the messages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

// Stops the run: libFuzzer reports the abort and saves the input.
[[noreturn]] inline void FuzzFail(const char* rule, const std::string& detail) {
  std::fprintf(stderr, "\n*** rule broken: %s\n%s\n", rule, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond, detail)            \
  do {                                      \
    if (!(cond)) FuzzFail(#cond, (detail)); \
  } while (0)

// A text with every unit outside printable ASCII as \uXXXX, and "\" as "\\".
inline std::string Shown(std::u16string_view s) {
  std::string out;
  char hex[8];
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') {
      out.push_back(static_cast<char>(c));
    } else if (c == u'\\') {
      out += "\\\\";
    } else {
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

// text between double quotes. (Built by appending: GCC 12 warns wrongly of
// an overlap in "\"" + a temporary string.)
inline std::string InQuotes(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out.push_back('"');
  return out;
}

// Bytes with every byte outside printable ASCII as \xXX.
inline std::string ShownBytes(std::string_view s) {
  std::string out;
  char hex[8];
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// A new folder below $TMPDIR (else /tmp); a tmpfs there keeps the targets
// that write files from waiting for the disk.
inline std::string MakeTempFolder(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) FuzzFail("a temporary folder can be made", pattern);
  return pattern;
}

// Takes pieces off the front of the input; past its end every byte reads 0
// and every piece is empty.
class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : Data_(reinterpret_cast<const char*>(data), size) {}
  uint8_t Byte() { return Pos_ < Data_.size() ? static_cast<uint8_t>(Data_[Pos_++]) : 0; }
  // A length in two bytes, low byte first.
  size_t Length16() {
    const size_t low = Byte();
    return low | size_t{Byte()} << 8;
  }
  std::string_view Bytes(size_t n) {
    n = std::min(n, Data_.size() - Pos_);
    const std::string_view piece = Data_.substr(Pos_, n);
    Pos_ += n;
    return piece;
  }
  std::string_view Rest() { return Bytes(Data_.size() - Pos_); }
  bool AtEnd() const { return Pos_ == Data_.size(); }

 private:
  std::string_view Data_;
  size_t Pos_ = 0;
};
