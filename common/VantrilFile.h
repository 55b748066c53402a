// Text-file helpers: whole-file reading and replacing, existence tests, folder
// creation, and the text loading and saving the settings use.
#pragma once

#include <string>
#include <string_view>

// The whole content of a file. Raises EFileOpenError with the full path.
std::string ReadFileBytes(const std::u16string& fileName);

// Replaces the file with bytes, or creates it. The bytes go to a new file
// beside it that is then renamed over it, so the old file stays whole until
// the new one is complete. A symbolic link is written through to its target.
// Raises EFileCreateError when the file cannot be made, EStreamWriteError when
// writing fails; neither leaves anything behind.
void WriteFileReplacing(const std::u16string& fileName, std::string_view bytes);

// True for an existing file that is not a folder (links followed).
bool FileExists(const std::u16string& fileName);
bool DirectoryExists(const std::u16string& path);

// fileName made absolute against the current folder (links not resolved).
std::u16string ExpandFileName(const std::u16string& fileName);

// If the file exists, Text becomes its whole text as a line list holds it;
// otherwise Text is left as it was.
void LoadTextFile(const std::u16string& FileName, std::u16string& Text);
// Saves Text through a line list in the default encoding, replacing the file.
void SaveTextFile(std::u16string_view Text, const std::u16string& FileName);

// Creates the folder Path with every missing parent, outermost first. A level
// that cannot be made (an invalid name, no rights) ends the attempt silently.
void MakeFolders(const std::u16string& Path);
