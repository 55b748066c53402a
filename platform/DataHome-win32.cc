// Windows keeps a program's settings beside it, in its own folder.
#include "platform/DataHome.h"

std::u16string UserConfigHome() { return {}; }
