// The registrar: writes the converter's context-menu entries for the
// converter that lies in its own folder, then ends. It takes no arguments
// and shows nothing unless an error stops it.
#include <exception>
#include <string>

#include "platform/ErrorBox.h"
#include "platform/PathRules.h"
#include "platform/ProgramPath.h"
#include "shell/VantrilShell.h"

int main() {
  try {
    const std::u16string ExePath = ProgramDir() + std::u16string(ConverterFileName);
    RegisterContextVerb(ExePath, u"Quorvel");
    return 0;
  } catch (const std::exception& e) {
    ShowApplicationError(e);
    return 1;
  }
}
