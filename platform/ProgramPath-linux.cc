// The running program's path on Linux: the link /proc/self/exe, resolved.
#include "platform/ProgramPath.h"

#include <cstdlib>
#include <memory>

#include "common/VantrilStrings.h"

std::u16string ProgramPath() {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath("/proc/self/exe", nullptr), &std::free);
  return real ? FromUtf8(real.get()) : std::u16string();
}
