// The converter program.
#include <optional>

#include "app/InteractiveStart.h"
#include "app/ProgramEntry.h"
#include "platform/CommandLine.h"
#include "platform/Dialogs.h"
#include "platform/ParentConsole.h"
#include "platform/Toolkit.h"

int main(int argc, char** argv) {
  const std::vector<std::u16string> args = CountedArguments(ProgramArguments(argc, argv));
  // A command-line run answers in the console it was started from; the
  // window, which may stay up for long, leaves the console to its shell.
  std::optional<TParentConsole> console;
  if (!args.empty()) console.emplace();
  SetDialogBackend(MakePlatformDialogs());
  const int exitCode = RunProgram(args, [] {
    SetDialogBackend(MakeWindowDialogs());
    return RunInteractiveStart();
  });
  // The dialogs may have made the application object; it goes before the
  // statics it relies on do.
  SetDialogBackend(nullptr);
  ReleaseToolkit();
  return exitCode;
}
