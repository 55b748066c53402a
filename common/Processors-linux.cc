// The processors of the process's affinity mask: pinned to one processor
// (taskset), the program runs on one thread.
#include <sched.h>

#include <thread>

#include "common/Processors.h"

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online ? online : 1;
}
