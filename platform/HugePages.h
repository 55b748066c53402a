// Asks the system to back a large buffer with huge pages before it is first
// written. Touching fresh memory page by page dominates the cost of filling
// buffers of hundreds of megabytes; with 2 MB pages it takes a fraction of it.
// Only a hint: without the service, or when refused, nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

inline void AdviseHugePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (bytes < 4 * kHugePage) return;  // small buffers gain nothing
  // Only whole huge pages inside the buffer: the memory around it is not ours.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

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
