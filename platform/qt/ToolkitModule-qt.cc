// The toolkit module's entries for the boxes (platform/ToolkitModule.h):
// the Qt dialogs and their application object.
#include "platform/ToolkitModule.h"
#include "platform/qt/QtDialogs.h"

const char* QuorvelToolkitBuild() { return QUORVEL_VERSION_TEXT; }
TDialogBackend* QuorvelMakeDialogs() { return MakeQtDialogs().release(); }
void QuorvelReleaseToolkit() { ReleaseApplication(); }
