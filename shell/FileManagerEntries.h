// The context-menu entries of file managers that read menu files of their
// own rather than the registry: on Linux the desktop's, in the user's data
// folder (FileManagerEntries-posix.cc over shell/DesktopEntries), on Windows
// none (FileManagerEntries-win32.cc), since Explorer reads the registry.
#pragma once

#include <string>

// Writes the entries for the converter at ExePath under the name Verb where
// they differ. Raises after trying every entry, naming each that failed.
void WriteFileManagerEntries(const std::u16string& ExePath, const std::u16string& Verb);

// True when every entry that can be written is there as the writer would
// write it.
bool FileManagerEntriesAreWritten(const std::u16string& ExePath, const std::u16string& Verb);

// Removes the entries of that name that the writer wrote, and the classes
// root's own file where one is kept once it holds nothing; nothing else.
// Raises after trying them all.
void RemoveFileManagerEntries(const std::u16string& Verb);
