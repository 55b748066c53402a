// Whether someone can answer a prompt on standard input, and whether
// someone reads standard error as it comes.
#pragma once

// True when standard input is a terminal (a console on Windows); false for
// a file, a pipe or the null device.
bool InputIsTerminal();
// True when standard error is a terminal (a console on Windows).
bool ErrorIsTerminal();
