// The decoder in vector steps, built once per instruction set and picked at
// run time: whole vectors of ASCII are widened as they are, and the first
// byte above 0x7F goes to the per-sequence step.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/Utf8Decode-hwy.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "common/Utf8Decode.h"
#include "common/Utf8Sequence.h"
#include "common/VectorDispatch.h"

HWY_BEFORE_NAMESPACE();
namespace quorvel_vector {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

TUtf8Decoded DecodeUtf8(const unsigned char* in, size_t n, char16_t* p, const char16_t* highBytes) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const size_t N = hn::Lanes(d16);
  const auto high = hn::Set(d16, 0x80);
  size_t i = 0;
  while (i < n) {
    // Each step widens 2N bytes and writes 2N units, ASCII or not, keeping
    // those before the first byte above 0x7F: never more than the bytes read
    // so far, so the room of one unit per byte holds them.
    while (2 * N <= n - i) {
      const auto lo = hn::PromoteTo(d16, hn::LoadU(d8, in + i));
      const auto hi = hn::PromoteTo(d16, hn::LoadU(d8, in + i + N));
      auto* q = reinterpret_cast<uint16_t*>(p);
      hn::StoreU(lo, d16, q);
      hn::StoreU(hi, d16, q + N);
      const auto loHigh = hn::TestBit(lo, high), hiHigh = hn::TestBit(hi, high);
      if (hn::AllFalse(d16, hn::Or(loHigh, hiHigh))) {
        i += 2 * N;
        p += 2 * N;
        continue;
      }
      const intptr_t inLo = hn::FindFirstTrue(d16, loHigh);
      const size_t first =
          inLo >= 0 ? static_cast<size_t>(inLo) : N + static_cast<size_t>(hn::FindFirstTrue(d16, hiHigh));
      i += first;
      p += first;
      break;
    }
    // Short lines and the ends of long ones: eight bytes at a time.
    CopyAsciiRun(in, n, i, p);
    if (i == n) break;
    // Non-ASCII letters often come in words: decode them while they last.
    do {
      if (!DecodeUtf8Sequence(in, n, i, p, highBytes)) return {p, i};
    } while (i < n && in[i] >= 0x80);
  }
  return {p, i};
}

}  // namespace HWY_NAMESPACE
}  // namespace quorvel_vector
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quorvel_vector {
namespace {
constexpr decltype(&HWY_STATIC_DISPATCH(DecodeUtf8)) kDecodeUtf8[] = QUORVEL_VECTOR_FORMS(DecodeUtf8);
static_assert(std::size(kDecodeUtf8) == kVectorSets, "a set Highway builds that the table leaves out");
}  // namespace
}  // namespace quorvel_vector

TUtf8Decoded DecodeUtf8Units(std::string_view s, char16_t* out, const char16_t* highBytes) {
  return quorvel_vector::kDecodeUtf8[quorvel_vector::VectorSet()](reinterpret_cast<const unsigned char*>(s.data()),
                                                                  s.size(), out, highBytes);
}
#endif
