// The dialogs seam drawn with Qt widgets, and the application object that
// every window of the program needs.
#pragma once

#include <memory>

#include "platform/Dialogs.h"
#include "platform/Toolkit.h"

class QApplication;

// The one application object, created on the first call (the program's own
// arguments are not passed on: the program entry has read them already).
// Nothing here starts its event loop.
QApplication& EnsureApplication();

// Destroys the application object that EnsureApplication made, if any; a
// later dialog makes a new one. ReleaseToolkit calls it.
void ReleaseApplication();

// Qt boxes and the text prompt; creates the application on first use.
std::unique_ptr<TDialogBackend> MakeQtDialogs();
