// Text files through a line list, and folder creation: what the settings and
// the file-set conversion build on, above the byte-level file access.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// If the file exists, Text becomes its whole text as a line list holds it;
// otherwise Text is left as it was.
void LoadTextFile(const std::u16string& FileName, std::u16string& Text);
// Saves Text through a line list in the default encoding, replacing the file.
void SaveTextFile(std::u16string_view Text, const std::u16string& FileName);

// Creates the folder Path with every missing parent, outermost first, and
// returns the folders it made. A level that cannot be made (an invalid name,
// no rights) ends the attempt silently. With lastIsListedName the last level
// is a name read from a listing, valid whatever "*" or "?" it holds.
std::vector<std::u16string> MakeFolders(const std::u16string& Path, bool lastIsListedName = false);
