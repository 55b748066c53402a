// The registrar: writes the converter's context-menu entries for the
// converter that lies in its own folder, or takes them away again, then
// ends. It shows nothing unless an error stops it or it is asked for its
// help or version, which write nothing.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/PathRules.h"
#include "common/VantrilStrings.h"
#include "platform/CommandLine.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"
#include "platform/ParentConsole.h"
#include "platform/ProgramPath.h"
#include "platform/Toolkit.h"
#include "shell/ProgramNames.h"
#include "shell/VantrilShell.h"

namespace {

// What the command line asks for.
enum class TAction { Register, Remove, Help, Version, Refused };

bool IsOption(const std::u16string& arg) {
  return arg == u"--remove" || arg == u"--help" || arg == u"-h" || arg == u"--version";
}

// One option at most; anything else is refused, so that a mistyped option
// never writes the entries.
TAction ActionOf(const std::vector<std::u16string>& args) {
  if (args.empty()) return TAction::Register;
  if (args.size() > 1 || !IsOption(args[0])) return TAction::Refused;
  if (args[0] == u"--remove") return TAction::Remove;
  if (args[0] == u"--version") return TAction::Version;
  return TAction::Help;
}

// Why the arguments are refused, as one sentence for the user.
std::u16string RefusalOf(const std::vector<std::u16string>& args) {
  const std::u16string name = ChangeFileExt(std::u16string(RegistrarFileName), u"");
  std::u16string why = u"it takes one option at a time";
  for (const auto& arg : args) {
    if (IsOption(arg)) continue;
    why = (arg.starts_with(u"-") ? u"unknown option \"" : u"unexpected argument \"") + arg + u"\"";
    break;
  }
  return why + u", so nothing was written; run \"" + name + u" --help\" for its options.";
}

void PrintUsage(const std::u16string& exePath) {
  const std::string name = ToUtf8(ChangeFileExt(std::u16string(RegistrarFileName), u""));
  std::printf(
      "Usage: %s [--remove]\n"
      "Adds a \"%s\" entry for every file and every folder to the file managers' context menus, which runs the\n"
      "converter beside this program: %s\n"
      "Running it again changes nothing. The entries hide themselves once the converter is gone.\n"
      "\n"
      "  --remove   take the entries and their record away again (those of this converter)\n"
      "  --help     show this text and write nothing\n"
      "  --version  show the version and write nothing\n"
      "\n"
      "More: man %s\n",
      name.c_str(), ToUtf8(ContextVerb).c_str(), ToUtf8(exePath).c_str(), name.c_str());
}

int Run(const std::vector<std::u16string>& args) {
  const std::u16string exePath = ProgramDir() + std::u16string(ConverterFileName);
  const std::u16string verb(ContextVerb);
  switch (ActionOf(args)) {
    case TAction::Register: RegisterContextVerb(exePath, verb); return 0;
    case TAction::Remove: UnregisterContextVerb(exePath, verb); return 0;
    case TAction::Help: PrintUsage(exePath); return 0;
    case TAction::Version: std::printf("%s\n", QUORVEL_VERSION_TEXT); return 0;
    case TAction::Refused: break;
  }
  ShowError(ChangeFileExt(std::u16string(RegistrarFileName), u""), RefusalOf(args));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Started from a console, it answers there; from the desktop it has no
  // terminal, and its error box is a window, as the converter's is.
  const TParentConsole console;
  SetDialogBackend(MakePlatformDialogs());
  int exitCode = 0;
  try {
    exitCode = Run(ProgramArguments(argc, argv));
  } catch (const std::exception& e) {
    ShowApplicationError(e);
    exitCode = 1;
  }
  ReleaseToolkit();
  return exitCode;
}
