// The program's arguments as the system hands them over, as UTF-16 text.
#pragma once

#include <string>
#include <vector>

// Every argument after the program's own path, empty ones included. On
// Windows they come from the wide command line, so names outside the ANSI
// code page survive; elsewhere argv is read as UTF-8.
std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv);
