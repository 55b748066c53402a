// The program's arguments as the system hands them over, as UTF-16 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every argument after the program's own path. On Windows they are split
// from the wide command line by SplitCommandLine, so names outside the ANSI
// code page survive; elsewhere argv is read as UTF-8, empty ones included.
std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv);

// Splits a whole command line, the program's path first: characters 1 to 32
// separate words; a double quote opens a stretch, ended by the next one or
// the end of the line, in which they do not; the quotes are dropped; a
// backslash is an ordinary character, so "C:\web\" stays a folder path; a
// pair of quotes between words is skipped. The list ends at the first word
// that comes out empty, or at a NUL.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);
