// The Windows preferences window as the program's main window.
#include "app/PreferencesWindow.h"

#include "app/fPrefs-win32.h"

int RunPreferencesWindow() {
  TfrmPrefs form;
  if (!form.Show()) return SayThereIsNoWindow("the preferences window needs a graphical display");
  form.Run();
  return 0;
}
