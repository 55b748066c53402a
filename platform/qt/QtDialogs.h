// The dialogs seam drawn with Qt widgets, and the application object that
// every window of the program needs.
#pragma once

#include <memory>

#include "platform/Dialogs.h"

class QApplication;

// The one application object, created on the first call (the program's own
// arguments are not passed on: the program entry has read them already).
// Nothing here starts its event loop.
QApplication& EnsureApplication();

// Destroys the application object that EnsureApplication made, if any; a
// later dialog makes a new one. Call it at the end of main: left to the
// exit handlers, its destruction would outlive parts of Qt it relies on.
void ReleaseApplication();

// Modal Qt boxes and the text prompt; creates the application on first use.
std::unique_ptr<TDialogBackend> MakeQtDialogs();

// The Qt dialogs when a display is there, the text dialogs otherwise.
std::unique_ptr<TDialogBackend> MakePlatformDialogs();
