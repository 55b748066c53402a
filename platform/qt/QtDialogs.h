// The dialogs seam drawn with Qt widgets, and the application object that
// every window of the program needs.
#pragma once

#include <memory>

#include "platform/Dialogs.h"

class QApplication;

// The one application object, created on the first call (the program's own
// arguments are not passed on: the program entry has read them already).
// It lives until the program ends. Nothing here starts its event loop.
QApplication& EnsureApplication();

// Modal Qt boxes and the text prompt; creates the application on first use.
std::unique_ptr<TDialogBackend> MakeQtDialogs();

// The Qt dialogs when a display is there, the text dialogs otherwise.
std::unique_ptr<TDialogBackend> MakePlatformDialogs();
