// The Qt toolkit as a module of its own (Linux builds with Qt): the programs
// open it only when they first show a box or the window, so that a run that
// shows neither loads none of Qt's libraries. The module holds copies of its
// own of the layers below the toolkit; only the entries below, and what they
// hand over, pass between it and the program, both of one build.
#pragma once

#include "platform/Dialogs.h"

// The module's entries: C functions it exports under these names, which the
// programs reach through FindModuleEntry. Only the module defines them.
extern "C" {
// The version of the build the module belongs to: a program uses no module
// of another build, whose types may differ from its own.
const char* QuorvelToolkitBuild();
// The toolkit's boxes and prompt; the caller owns the backend.
TDialogBackend* QuorvelMakeDialogs();
// Destroys what the module's toolkit made for the program (its application
// object).
void QuorvelReleaseToolkit();
}

// The module's entry of that name. The module is opened on the first call,
// by an absolute path from the program's own folder, never by a search.
// Null when it is missing, does not open or belongs to another build: the
// first call then says why on standard error, and no later call tries again.
void* ToolkitModuleEntry(const char* name);

// ToolkitModuleEntry as a function of the entry's type, which is
// decltype(the entry's declaration).
template <typename TEntry>
TEntry* FindModuleEntry(const char* name) {
  return reinterpret_cast<TEntry*>(ToolkitModuleEntry(name));
}

// Whether the module is open: ReleaseToolkit opens none only to release it.
bool IsToolkitModuleOpen();
