// Arguments on Windows: the wide command line, split by the system's rules.
// argv would hold them in the ANSI code page, which loses every character
// outside it.
#include "platform/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::u16string> ProgramArguments(int, const char* const*) {
  std::vector<std::u16string> args;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!words) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
  ::LocalFree(words);
  return args;
}
