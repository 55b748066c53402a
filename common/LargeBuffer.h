// Large text buffers: grown once instead of by doubling, in memory the
// system is asked to back with huge pages. Touching fresh memory page by page
// dominates the cost of filling buffers of hundreds of megabytes; with 2 MB
// pages it takes a fraction of it.
#pragma once

#include <cstddef>
#include <string>

// Asks the system to back the buffer with huge pages before it is first
// written; small buffers are left alone. Only a hint: where the system has no
// such service, or refuses, nothing changes.
void AdviseHugePages(const void* data, size_t bytes);

// Makes room in s for extra more units at once when that is a lot, in memory
// advised as above, so that a text of many megabytes is not grown by
// doubling, each step copying it and touching fresh memory page by page. The
// slack leaves room for what usually follows (tags, a line break).
inline void ReserveLarge(std::u16string& s, size_t extra) {
  constexpr size_t kLarge = size_t{1} << 20;
  if (extra < kLarge || s.capacity() - s.size() >= extra) return;
  const size_t want = s.size() + extra + extra / 16;
  std::u16string grown;
  grown.reserve(want);
  AdviseHugePages(grown.data(), want * sizeof(char16_t));
  grown.append(s);
  s.swap(grown);
}
