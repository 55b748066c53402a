// Shell services shared by both programs: the context-menu verb in the
// registry, and opening a document or starting a program as the desktop would.
#pragma once

#include <string>

// True when both context-menu command values (files and folders) hold
// "ExePath" "%1", quotes included. Opens (and so creates) the keys with full access; keys
// that cannot be opened are skipped. Raises ERegistryError on a value of
// another type.
bool IsContextVerbRegistered(const std::u16string& ExePath, const std::u16string& Verb);

// Writes "ExePath" "%1" into both command values where it differs, and the
// desktop's own context-menu entries. Raises ERegistryError as above.
void RegisterContextVerb(const std::u16string& ExePath, const std::u16string& Verb);

// Removes both verb keys (Verb and its command key below each shell key)
// where the command value holds the command for ExePath, and only those, each
// only when no other key lies below it; then the desktop's own entries. Keys
// that cannot be opened are skipped. Raises ERegistryError as above, and the
// entries' file errors.
void UnregisterContextVerb(const std::u16string& ExePath, const std::u16string& Verb);

// The check of the interactive start: IsContextVerbRegistered, and the
// desktop's own entries written as RegisterContextVerb writes them.
bool AreContextEntriesInPlace(const std::u16string& ExePath, const std::u16string& Verb);

// Opens FileName with its default action without waiting. On failure shows
// "Could not launch " + FileName under "Launch Error" in a box that blocks
// no window (ShowNotice) and returns false.
bool LaunchFile(const std::u16string& FileName);
