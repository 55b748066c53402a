// Where the running program is: its own file, as the system reports it.
#pragma once

#include <string>

// The full path of the running program's file (links resolved).
std::u16string ProgramPath();
// The folder of ProgramPath, ending with a path delimiter.
std::u16string ProgramDir();
