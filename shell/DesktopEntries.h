// The context-menu entries of the Linux desktop's file managers, which read
// files of their own rather than our registry store. Each entry runs the
// converter once for each clicked file or folder, with the path as its one
// argument, and hides itself or says so once the converter is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One menu file: where it lies below the data folder, what it says, whether
// the file manager wants it executable, and whether it is a key file, which
// must be UTF-8 to be read at all. Title names it in messages; Mark is a
// line that every form of this file that verbsmith ever wrote holds, which
// tells our file from one of someone else's at the same place.
struct TDesktopEntry {
  std::u16string RelativePath;
  std::string Content;
  bool Executable = false;
  bool KeyFile = true;
  std::string Title;
  std::string Mark;
};

// The entries for the converter at ExePath, shown under the name Verb: the
// "Open With" desktop entry, the Dolphin service menu, the Nautilus script
// and the Nemo action.
std::vector<TDesktopEntry> DesktopEntriesFor(const std::u16string& ExePath, const std::u16string& Verb);

// Writes each entry below DataHome (ending with a delimiter) where the file
// there does not already say the same, each file replaced whole. An entry
// that cannot be written is left out: a key file that would not be UTF-8 (a
// converter path that is not), or a file there that is not ours, which is
// left as it is. A failing entry does not keep the others from being
// written; afterwards one error names every entry that failed and why.
// A MIME cache of the desktop's applications that still names the Open With
// entry is brought up to date, so that no stale claim of an earlier form
// makes it a default opener.
void WriteDesktopEntries(const std::u16string& ExePath, const std::u16string& Verb, const std::u16string& DataHome);

// True when every entry that can be written below DataHome is there as
// WriteDesktopEntries would write it.
bool DesktopEntriesAreWritten(const std::u16string& ExePath, const std::u16string& Verb,
                              const std::u16string& DataHome);

// Removes the entries below DataHome that are ours (by their Mark, whatever
// copy of the converter they name), and the classes-root store once it holds
// no value any more; any other file is left alone. Raises after trying them
// all, naming each file that could not be removed.
void RemoveDesktopEntries(const std::u16string& Verb, const std::u16string& DataHome);

// Arg as one argument of a desktop entry's Exec line: in double quotes with
// the quoting rules' escapes, "%" doubled, then escaped as a value.
std::string DesktopExecArgument(std::u16string_view Arg);
// Arg in single quotes for a POSIX shell, each "'" written as '\''.
std::string ShellQuoted(std::u16string_view Arg);
