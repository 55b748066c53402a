/*
 * Records each path asked for, in UTF-8, and returns the scripted code.
 */
#include "tests/TestShell.h"

#include "common/VantrilStrings.h"

int TTestShell::OpenDefault(const std::u16string& FileName) {
  Requests.push_back(ToUtf8(FileName));
  return Code;
}
