// The preferences window's entry in the toolkit module
// (platform/ToolkitModule.h): the Qt window.
#pragma once

#include <string>

extern "C" {
// RunPreferencesWindow of the module. The module's own copy of the engine
// holds a converter of its own while the window is up, loaded from
// programDir (the program's AppDir) as the program's converter was, so the
// window shows and saves the settings the program runs with.
int QuorvelRunPreferencesWindow(const std::u16string& programDir);
}
