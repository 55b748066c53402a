// Windows: Explorer builds its context menu from the registry alone.
#include "shell/FileManagerEntries.h"

void WriteFileManagerEntries(const std::u16string&, const std::u16string&) {}

bool FileManagerEntriesAreWritten(const std::u16string&, const std::u16string&) { return true; }

void RemoveFileManagerEntries(const std::u16string&) {}
