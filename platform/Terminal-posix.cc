/*
 * Each asks isatty about its standard descriptor, so files and pipes count as no terminal.
 */
#include "platform/Terminal.h"

#include <unistd.h>

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }
