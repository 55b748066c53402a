// Arguments on Windows: the wide command line, split by the program's own
// rule. argv would hold them in the ANSI code page, which loses every
// character outside it.
#include <windows.h>

#include "platform/CommandLine.h"

std::vector<std::u16string> ProgramArguments(int, const char* const*) {
  std::vector<std::u16string> words = SplitCommandLine(reinterpret_cast<const char16_t*>(::GetCommandLineW()));
  if (!words.empty()) words.erase(words.begin());  // the program's own path
  return words;
}
