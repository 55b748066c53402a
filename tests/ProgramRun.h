// Runs one of the real programs as a user would: from a copy in a folder of
// its own (so it has its own settings), in a work folder, with no display,
// standard input from /dev/null, and its own data folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TProgramResult {
  int ExitCode = -1;
  std::string Out, Err;
};

// Runs program with args in cwd. HOME and XDG_DATA_HOME point at dataHome;
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed.
TProgramResult RunProgramFile(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd, const std::filesystem::path& dataHome);

// The same on a terminal of its own (a pseudo-terminal as standard input,
// output and error), typing input there; Out holds all the terminal showed.
TProgramResult RunProgramOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& cwd, const std::filesystem::path& dataHome,
                                    const std::string& input);

// Puts the built program at folder/name (a hard link where possible).
std::filesystem::path InstallProgram(const std::filesystem::path& built, const std::filesystem::path& folder,
                                     const std::string& name);
