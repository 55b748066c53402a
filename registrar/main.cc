// The registrar: writes the converter's context-menu entries for the
// converter that lies in its own folder, then ends. It takes no arguments
// and shows nothing unless an error stops it.
#include <exception>
#include <string>

#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramPath.h"
#include "platform/Toolkit.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"

int main() {
  // Started from the desktop it has no terminal: its error box is a window
  // there, as the converter's is.
  SetDialogBackend(MakePlatformDialogs());
  int exitCode = 0;
  try {
    const std::u16string ExePath = ProgramDir() + std::u16string(ConverterFileName);
    RegisterContextVerb(ExePath, std::u16string(ContextVerb));
  } catch (const std::exception& e) {
    ShowApplicationError(e);
    exitCode = 1;
  }
  ReleaseToolkit();
  return exitCode;
}
