// Builds without a window toolkit: boxes on standard error, prompts on the
// terminal.
#include "platform/Toolkit.h"

std::unique_ptr<TDialogBackend> MakePlatformDialogs() { return MakeTextDialogs(); }
std::unique_ptr<TDialogBackend> MakeWindowDialogs() { return MakeTextDialogs(); }

void ReleaseToolkit() {}
