// The window toolkit the programs draw their boxes and windows with, when the
// build has one: Qt in platform/qt/, the system's own on Windows
// (Toolkit-win32.cc), or none (Toolkit-text.cc), when every box is a line on
// standard error.
#pragma once

#include <memory>

#include "platform/Dialogs.h"

// The toolkit's dialogs when a display is there, the text dialogs otherwise.
std::unique_ptr<TDialogBackend> MakePlatformDialogs();

// Releases what the toolkit made for the program (its application object).
// Call it at the end of main: left to the exit handlers, its destruction
// would outlive parts of the toolkit it relies on.
void ReleaseToolkit();
