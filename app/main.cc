// The converter program.
#include "app/InteractiveStart.h"
#include "app/ProgramEntry.h"
#include "platform/CommandLine.h"
#include "platform/Dialogs.h"
#include "platform/Toolkit.h"

int main(int argc, char** argv) {
  SetDialogBackend(MakePlatformDialogs());
  const int exitCode = RunProgram(CountedArguments(ProgramArguments(argc, argv)), RunInteractiveStart);
  // The dialogs may have made the application object; it goes before the
  // statics it relies on do.
  SetDialogBackend(nullptr);
  ReleaseToolkit();
  return exitCode;
}
