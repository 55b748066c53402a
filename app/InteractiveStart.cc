#include "app/InteractiveStart.h"

#include <string>

#include "app/PreferencesWindow.h"
#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "platform/Dialogs.h"
#include "platform/ProgramPath.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"

int RunInteractiveStart() {
  // The context-menu entries come first, window or not; the registrar runs
  // on its own and is not waited for. It also mends entries of an earlier
  // form, which the record alone would not show.
  if (!AreContextEntriesInPlace(ProgramPath(), std::u16string(ContextVerb)))
    LaunchFile(ProgramDir() + std::u16string(RegistrarFileName));
  return RunPreferencesWindow();
}

int SayThereIsNoWindow(const char* why) {
  // The program's name without ".exe" heads the box, or the line on
  // standard error in a build without boxes.
  const std::u16string name(ConverterFileName);
  const std::u16string text = FromUtf8(why) + u"; to convert from the command line instead, run \"" + name +
                              u" FILE\" or \"" + name + u" FILE OUTPUT\" (a file, a wildcard pattern or a folder).";
  ShowMessage(ChangeFileExt(name, u""), text);
  return 1;
}
