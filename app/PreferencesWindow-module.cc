// Linux builds with Qt: the toolkit module draws the window, opened only when
// the window starts.
#include "app/PreferencesWindow.h"
#include "app/PreferencesWindowEntry.h"
#include "engine/Config.h"
#include "platform/Display.h"
#include "platform/ToolkitModule.h"

int RunPreferencesWindow() {
  if (!HasDisplay()) return SayThereIsNoWindow("the preferences window needs a graphical display");
  auto* run = FindModuleEntry<decltype(QuorvelRunPreferencesWindow)>("QuorvelRunPreferencesWindow");
  if (!run) return SayThereIsNoWindow("the preferences window is unavailable");
  return run(AppDir);
}
