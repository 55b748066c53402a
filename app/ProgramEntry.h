// The program entry of the converter: creates the converter, then converts
// what the arguments name, refuses an HTML file, or hands over to the
// interactive start.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The arguments after the program path as the converter counts them: empty
// ones are dropped, as an empty quoted pair is on a command line.
std::vector<std::u16string> CountedArguments(std::vector<std::u16string> args);

// Runs one mode to its end and returns the exit code: 0 after a normal end,
// 1 after an error, which is shown in the "Application Error" box once the
// converter has been freed, or when a page was not written because the file
// at its name was not Quorvel's. interactiveStart runs when no other form applies (no argument, or three and more).
int RunProgram(const std::vector<std::u16string>& args, const std::function<int()>& interactiveStart);
