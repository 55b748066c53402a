// A build without a window toolkit converts from the command line only.
#include "app/PreferencesWindow.h"

int RunPreferencesWindow() { return SayThereIsNoWindow("this build has no preferences window"); }
