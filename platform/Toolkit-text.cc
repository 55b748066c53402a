// Builds without a window toolkit: boxes on standard error, prompts on the
// terminal.
#include "platform/Toolkit.h"

std::unique_ptr<TDialogBackend> MakePlatformDialogs() { return MakeTextDialogs(); }

void ReleaseToolkit() {}
