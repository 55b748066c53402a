// Arguments on POSIX systems: argv's bytes, read as UTF-8.
#include "platform/CommandLine.h"

#include "common/VantrilStrings.h"

std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i] ? FromUtf8(argv[i]) : std::u16string());
  return args;
}
