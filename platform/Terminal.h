// Whether someone can answer a prompt on standard input.
#pragma once

// True when standard input is a terminal (a console on Windows); false for
// a file, a pipe or the null device.
bool InputIsTerminal();
