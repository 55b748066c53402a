// How many processors the program may run its threads on.
#pragma once

// The processors this process may run on (its affinity where the system has
// one), at least 1.
unsigned UsableProcessors();
