// Systems without huge pages for ordinary memory: the hint does nothing.
#include "common/LargeBuffer.h"

void AdviseHugePages(const void*, size_t) {}
