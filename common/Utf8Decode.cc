/*
 * Portable UTF-8 decoding into UTF-16: copy each ASCII run, then decode one sequence through
 * DecodeUtf8Sequence, and repeat. The loop stops early only when that call refuses a byte.
 */
#include "common/Utf8Decode.h"

#include "common/Utf8Sequence.h"

TUtf8Decoded DecodeUtf8UnitsScalar(std::string_view s, char16_t* p, const char16_t* highBytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII are the common case.
    CopyAsciiRun(in, n, i, p);
    if (i == n) break;
    if (!DecodeUtf8Sequence(in, n, i, p, highBytes)) break;
  }
  return {p, i};
}
