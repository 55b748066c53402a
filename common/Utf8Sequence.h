// One UTF-8 sequence at a time: the per-sequence step that every decoder,
// scalar or vector, falls back to at a byte above 0x7F.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Length of the valid UTF-8 sequence at in[i] (i < n) and its code point, or 0.
inline size_t Utf8SequenceAt(const unsigned char* in, size_t n, size_t i, char32_t& cp) {
  const unsigned char b0 = in[i];
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (len > n - i) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char b = in[i + k];
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Decodes the sequence at in[i] into p and moves both past it. A byte that
// begins no valid sequence becomes highBytes[byte - 0x80]; without a table it
// stops the decoding: answers false, with i at that byte.
inline bool DecodeUtf8Sequence(const unsigned char* in, size_t n, size_t& i, char16_t*& p, const char16_t* highBytes) {
  char32_t cp;
  const size_t len = Utf8SequenceAt(in, n, i, cp);
  if (len == 0) {
    if (!highBytes) return false;
    *p++ = highBytes[in[i] - 0x80];
    ++i;
    return true;
  }
  if (cp < 0x10000) {
    *p++ = static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
  i += len;
  return true;
}

// Copies the run of ASCII bytes at in[i] as units, moving both past it:
// eight bytes at a time while no high bit is set, then byte by byte.
inline void CopyAsciiRun(const unsigned char* in, size_t n, size_t& i, char16_t*& p) {
  while (8 <= n - i) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    if (word & 0x8080808080808080ull) break;
    for (int k = 0; k < 8; ++k) p[k] = in[i + k];
    p += 8;
    i += 8;
  }
  while (i < n && in[i] < 0x80) *p++ = in[i++];
}
