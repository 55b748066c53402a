#include "platform/ProgramPath.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "common/PathRules.h"
#include "common/VantrilStrings.h"

std::u16string ProgramPath() {
  std::unique_ptr<char, decltype(&std::free)> real(realpath("/proc/self/exe", nullptr), &std::free);
  return real ? FromUtf8(real.get()) : std::u16string();
}

std::u16string ProgramDir() { return ExtractFilePath(ProgramPath()); }
