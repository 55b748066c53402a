// The Windows preferences window as the program's main window.
#include "app/PreferencesWindow.h"

#include "app/win32/fPrefs-win32.h"

int RunPreferencesWindow() {
  TfrmPrefs form;
  if (!form.Show()) return SayThereIsNoWindow("the preferences window needs a graphical display");
  form.Run();
  return 0;
}
