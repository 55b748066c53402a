#include "app/InteractiveStart.h"

#include <cstdio>
#include <string>

#include "app/PreferencesWindow.h"
#include "common/VantrilStrings.h"
#include "platform/ProgramPath.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"

int RunInteractiveStart() {
  // The context-menu entries come first, window or not; the registrar runs
  // on its own and is not waited for.
  if (!IsContextVerbRegistered(ProgramPath(), std::u16string(ContextVerb)))
    LaunchFile(ProgramDir() + std::u16string(RegistrarFileName));
  return RunPreferencesWindow();
}

int SayThereIsNoWindow(const char* why) {
  const std::string name = ToUtf8(ConverterFileName);
  std::fprintf(stderr,
               "%s: %s; to convert from the command line instead, run \"%s FILE\" or \"%s FILE OUTPUT\" (a file, "
               "a wildcard pattern or a folder).\n",
               name.c_str(), why, name.c_str(), name.c_str());
  return 1;
}
