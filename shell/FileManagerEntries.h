// The context-menu entries of file managers that read menu files of their
// own rather than the registry: on Linux the desktop's (shell/DesktopEntries),
// on Windows none, since Explorer reads the registry.
#pragma once

#include <string>

// Writes the entries for the converter at ExePath under the name Verb where
// they differ. Raises the first file error after trying every entry.
void WriteFileManagerEntries(const std::u16string& ExePath, const std::u16string& Verb);
