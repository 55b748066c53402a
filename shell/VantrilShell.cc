#include "shell/VantrilShell.h"

#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "shell/FileManagerEntries.h"

namespace {

// The entries for files of every type, then for folders.
constexpr std::u16string_view ShellKeys[] = {u"\\*\\shell", u"\\Directory\\shell"};

// The program and the clicked path each in quotes: unquoted, a blank in
// either splits it (and "C:\Program Files\..." could start "C:\Program.exe").
std::u16string CommandOf(const std::u16string& ExePath) { return u"\"" + ExePath + u"\" \"%1\""; }

// Opens a shell key and then Verb\command below it, both created when missing.
bool OpenCommandKey(TRegistry& Reg, std::u16string_view ShellKey, const std::u16string& Verb) {
  Reg.CloseKey();
  return Reg.OpenKey(ShellKey, true) && Reg.OpenKey(Verb + u"\\command", true);
}

}  // namespace

bool IsContextVerbRegistered(const std::u16string& ExePath, const std::u16string& Verb) {
  TRegistry Reg;
  const std::u16string command = CommandOf(ExePath);
  bool result = false;
  if (OpenCommandKey(Reg, ShellKeys[0], Verb)) result = Reg.ReadString(u"") == command;
  // The folder value is read even when the file value already failed, so a
  // bad value there raises all the same.
  if (OpenCommandKey(Reg, ShellKeys[1], Verb)) result = (Reg.ReadString(u"") == command) && result;
  return result;
}

void RegisterContextVerb(const std::u16string& ExePath, const std::u16string& Verb) {
  TRegistry Reg;
  const std::u16string command = CommandOf(ExePath);
  for (std::u16string_view shellKey : ShellKeys)
    if (OpenCommandKey(Reg, shellKey, Verb) && Reg.ReadString(u"") != command) Reg.WriteString(u"", command);
  WriteFileManagerEntries(ExePath, Verb);
}

void UnregisterContextVerb(const std::u16string& ExePath, const std::u16string& Verb) {
  TRegistry Reg;
  const std::u16string command = CommandOf(ExePath);
  for (std::u16string_view shellKey : ShellKeys) {
    // Opened without creating, so that nothing is written where there is no entry.
    Reg.CloseKey();
    const std::u16string verbKey = std::u16string(shellKey) + u"\\" + Verb;
    if (!Reg.OpenKey(verbKey + u"\\command", false) || Reg.ReadString(u"") != command) continue;
    Reg.CloseKey();
    if (Reg.DeleteKey(verbKey + u"\\command")) Reg.DeleteKey(verbKey);
  }
  RemoveFileManagerEntries(Verb);
}

bool AreContextEntriesInPlace(const std::u16string& ExePath, const std::u16string& Verb) {
  // The check comes first and runs whatever the entries are, so that a bad
  // value raises all the same.
  return IsContextVerbRegistered(ExePath, Verb) && FileManagerEntriesAreWritten(ExePath, Verb);
}

bool LaunchFile(const std::u16string& FileName) {
  if (ShellOpenDefault(FileName) > ShellErrorLimit) return true;
  // The box blocks none of the program's windows.
  ShowNotice(u"Launch Error", u"Could not launch " + FileName);
  return false;
}
