// The converter program.
#include "app/InteractiveStart.h"
#include "app/ProgramEntry.h"
#include "platform/Dialogs.h"
#include "platform/qt/QtDialogs.h"

int main(int argc, char** argv) {
  SetDialogBackend(MakePlatformDialogs());
  return RunProgram(CountedArguments(argc, argv), RunInteractiveStart);
}
