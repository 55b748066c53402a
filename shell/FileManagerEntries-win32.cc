// Windows: Explorer builds its context menu from the registry alone.
#include "shell/FileManagerEntries.h"

void WriteFileManagerEntries(const std::u16string&, const std::u16string&) {}
