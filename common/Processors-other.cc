// Systems without an affinity query here: the processors online.
#include <thread>

#include "common/Processors.h"

unsigned UsableProcessors() {
  const unsigned online = std::thread::hardware_concurrency();
  return online ? online : 1;
}
