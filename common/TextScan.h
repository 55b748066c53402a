// Fast scans over UTF-16 text for the few units the transforms look for,
// eight units per step, so that long stretches without them cost little.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace textscan {

// Eight UTF-16 units; the compiler maps operations on it to vector instructions.
using TUnits8 = uint16_t __attribute__((vector_size(16)));
// The result of comparing eight units: all bits of a lane set where true.
using TMask8 = int16_t __attribute__((vector_size(16)));

inline TUnits8 Load8(const char16_t* p) {
  TUnits8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Index (0 to 7) of the first lane of a comparison result that is set, or 8.
inline size_t FirstSetLane(TMask8 m) {
  uint64_t halves[2];
  std::memcpy(halves, &m, sizeof halves);
  if (halves[0]) return static_cast<size_t>(std::countr_zero(halves[0])) / 16;
  if (halves[1]) return 4 + static_cast<size_t>(std::countr_zero(halves[1])) / 16;
  return 8;
}

template <char16_t... Units>
inline TMask8 Matches(TUnits8 v) {
  return (... | (v == static_cast<uint16_t>(Units)));
}

}  // namespace textscan

// Position of the first unit of s at or after from that is one of Units, or
// the size of s when there is none.
template <char16_t... Units>
size_t FindFirstOf(std::u16string_view s, size_t from = 0) {
  const char16_t* const data = s.data();
  const size_t n = s.size();
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    const size_t lane = textscan::FirstSetLane(textscan::Matches<Units...>(textscan::Load8(data + i)));
    if (lane < 8) return i + lane;
  }
  for (; i < n; ++i)
    if (((data[i] == Units) || ...)) return i;
  return n;
}

// Position of the first unit of s at or after from that IsSpacedControl
// (VantrilStrings.h) tells, or the size of s when there is none.
inline size_t FindSpacedControl(std::u16string_view s, size_t from = 0) {
  const char16_t* const data = s.data();
  const size_t n = s.size();
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    const textscan::TUnits8 v = textscan::Load8(data + i);
    const textscan::TMask8 m = ((v < 32) & (v != u'\t') & (v != u'\n') & (v != u'\r')) | (v == 0x7F);
    const size_t lane = textscan::FirstSetLane(m);
    if (lane < 8) return i + lane;
  }
  for (; i < n; ++i) {
    const char16_t c = data[i];
    if ((c < 32 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F) return i;
  }
  return n;
}

// Position of the first byte of bytes at or after from and before to for
// which wanted holds, or to when there is none. wanted is one expression of
// comparisons that holds for 16 bytes at once as for one: a generic lambda.
template <typename Wanted>
inline size_t FindByteWhere(std::string_view bytes, size_t from, size_t to, Wanted wanted) {
  using TBytes16 = uint8_t __attribute__((vector_size(16)));
  const char* const data = bytes.data();
  size_t i = from;
  for (; i + 16 <= to; i += 16) {
    TBytes16 v;
    std::memcpy(&v, data + i, sizeof v);
    const auto m = wanted(v);
    uint64_t halves[2];
    std::memcpy(halves, &m, sizeof halves);
    if (halves[0]) return i + static_cast<size_t>(std::countr_zero(halves[0])) / 8;
    if (halves[1]) return i + 8 + static_cast<size_t>(std::countr_zero(halves[1])) / 8;
  }
  for (; i < to; ++i)
    if (wanted(static_cast<unsigned char>(data[i]))) return i;
  return to;
}

// Position of the first byte of bytes at or after from and before to that is
// a control character other than LF and CR (tab and NUL among them) or DEL,
// or to when there is none. In UTF-8 such a byte is always that character.
inline size_t FindControlByte(std::string_view bytes, size_t from, size_t to) {
  return FindByteWhere(bytes, from, to, [](auto b) { return ((b < 32) & (b != '\n') & (b != '\r')) | (b == 0x7F); });
}

// Position of the first of two spaces in a row at or after from, or the size
// of s when there is none.
inline size_t FindSpacePair(std::u16string_view s, size_t from = 0) {
  const char16_t* const data = s.data();
  const size_t n = s.size();
  size_t i = from;
  for (; i + 9 <= n; i += 8) {
    const textscan::TUnits8 here = textscan::Load8(data + i), next = textscan::Load8(data + i + 1);
    const size_t lane = textscan::FirstSetLane((here == u' ') & (next == u' '));
    if (lane < 8) return i + lane;
  }
  for (; i + 1 < n; ++i)
    if (data[i] == u' ' && data[i + 1] == u' ') return i;
  return n;
}
