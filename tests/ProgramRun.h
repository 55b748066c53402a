// Runs one of the real programs as a user would: from a copy in a folder of
// its own (so it has its own settings), in a work folder, with no display
// and standard input from the null device.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TProgramResult {
  int ExitCode = -1;
  std::string Out, Err;
};

// Runs program with args (UTF-8) in cwd and waits for it to end.
// POSIX: HOME and XDG_DATA_HOME point at dataHome; DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM are removed.
// Windows: the arguments go into one wide command line as a user types
// them: those holding blanks, and empty ones, in double quotes, backslashes
// as they are, no double quote allowed. The converter's own splitting reads
// them back unchanged (an empty one it drops, as it counts them anyway).
// Standard output and error are read as text (CR LF comes back as LF). The
// programs keep no per-user files there, so dataHome is ignored and the
// environment is the test's own. A program still running after a minute is
// ended, and the run throws.
// With input, standard input reads those bytes instead of nothing.
TProgramResult RunProgramFile(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd, const std::filesystem::path& dataHome,
                              const std::string& input = {});

#ifndef _WIN32
// POSIX only: the same on a terminal of its own (a pseudo-terminal as
// standard input, output and error), typing input there; Out holds all the
// terminal showed.
TProgramResult RunProgramOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& cwd, const std::filesystem::path& dataHome,
                                    const std::string& input);
#endif

// The built program of that name (as shell/ProgramNames.h has it): every
// program of the build lands in one folder, the test programs too.
std::filesystem::path BuiltProgram(std::u16string_view name);

// Puts the built program at folder/name (a hard link where possible, a copy
// otherwise). name is the system's program name, as shell/ProgramNames.h
// has it.
std::filesystem::path InstallProgram(const std::filesystem::path& built, const std::filesystem::path& folder,
                                     const std::string& name);
