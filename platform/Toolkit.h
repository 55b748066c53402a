// The window toolkit the programs draw their boxes and windows with, when the
// build has one: Qt in platform/qt/, the system's own on Windows
// (Toolkit-win32.cc), or none (Toolkit-text.cc), when every box is a line on
// standard error.
#pragma once

#include <memory>

#include "platform/Dialogs.h"

// The dialogs of the command-line forms: the toolkit's when a display is
// there, the text dialogs otherwise. On Windows the boxes stay for a program
// started from Explorer or a shortcut; one that has a standard error (started
// from a console or a script) writes the boxes' messages there, and asks
// for names in the prompt's window.
std::unique_ptr<TDialogBackend> MakePlatformDialogs();

// The dialogs while the program's window is up: the toolkit's boxes when a
// display is there, the text dialogs otherwise.
std::unique_ptr<TDialogBackend> MakeWindowDialogs();

// Releases what the toolkit made for the program (its application object).
// Call it at the end of main: left to the exit handlers, its destruction
// would outlive parts of the toolkit it relies on.
void ReleaseToolkit();
