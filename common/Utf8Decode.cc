#include "common/Utf8Decode.h"

#include <cstdint>
#include <cstring>

#include "common/Utf8Sequence.h"

TUtf8Decoded DecodeUtf8UnitsScalar(std::string_view s, char16_t* p, const char16_t* highBytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII are the common case: eight bytes at a time while no high
    // bit is set, then byte by byte.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, in + i, 8);
      if (word & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) p[k] = in[i + k];
      p += 8;
      i += 8;
    }
    while (i < n && in[i] < 0x80) *p++ = in[i++];
    if (i == n) break;
    if (!DecodeUtf8Sequence(in, n, i, p, highBytes)) break;
  }
  return {p, i};
}
