// The desktop's file managers read menu files of their own: the entries
// are the desktop entries and actions of shell/DesktopEntries, in the
// user's data folder.
#include "platform/DataHome.h"
#include "shell/DesktopEntries.h"
#include "shell/FileManagerEntries.h"

void WriteFileManagerEntries(const std::u16string& ExePath, const std::u16string& Verb) {
  WriteDesktopEntries(ExePath, Verb, UserDataHome());
}

bool FileManagerEntriesAreWritten(const std::u16string& ExePath, const std::u16string& Verb) {
  return DesktopEntriesAreWritten(ExePath, Verb, UserDataHome());
}

void RemoveFileManagerEntries(const std::u16string& Verb) { RemoveDesktopEntries(Verb, UserDataHome()); }
