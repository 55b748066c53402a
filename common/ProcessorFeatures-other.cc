#include "common/ProcessorFeatures.h"

// Processors other than x86 build their vector paths for the build's own
// instruction set only, which needs no check.
TFeatures MachineFeatures() { return 0; }
