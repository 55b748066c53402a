// The context-menu entries of the Linux desktop's file managers, which read
// files of their own rather than our registry store. Each entry runs the
// converter once for each clicked file or folder, with the path as its one
// argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One menu file: where it lies below the data folder, what it says, whether
// the file manager wants it executable, and whether it is a key file, which
// must be UTF-8 to be read at all.
struct TDesktopEntry {
  std::u16string RelativePath;
  std::string Content;
  bool Executable = false;
  bool KeyFile = true;
};

// The entries for the converter at ExePath, shown under the name Verb: the
// "Open With" desktop entry, the Dolphin service menu, the Nautilus script
// and the Nemo action.
std::vector<TDesktopEntry> DesktopEntriesFor(const std::u16string& ExePath, const std::u16string& Verb);

// Writes each entry below DataHome (ending with a delimiter) where the file
// there does not already say the same, each file replaced whole. A key file
// that would not be UTF-8 (a converter path that is not) is left unwritten
// and fails. A failing entry does not keep the others from being written;
// the first failure is raised afterwards.
void WriteDesktopEntries(const std::u16string& ExePath, const std::u16string& Verb, const std::u16string& DataHome);
// The same below UserDataHome().
void WriteDesktopEntries(const std::u16string& ExePath, const std::u16string& Verb);

// Arg as one argument of a desktop entry's Exec line: in double quotes with
// the quoting rules' escapes, "%" doubled, then escaped as a value.
std::string DesktopExecArgument(std::u16string_view Arg);
// Arg in single quotes for a POSIX shell, each "'" written as '\''.
std::string ShellQuoted(std::u16string_view Arg);
