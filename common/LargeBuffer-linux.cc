// Huge pages through madvise, where the kernel offers them.
#include <sys/mman.h>

#include <cstdint>

#include "common/LargeBuffer.h"

void AdviseHugePages(const void* data, size_t bytes) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (bytes < 4 * kHugePage) return;  // small buffers gain nothing
  // Only whole huge pages inside the buffer: the memory around it is not ours.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  // An address rounded to a page boundary: the cast back is the point.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
