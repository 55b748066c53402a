// The known folders of Windows: a user's roaming application data, where an
// installed program's settings go, and Program Files, where it is installed.
#include <windows.h>
// windows.h first: the shell's headers build on its types.
#include <knownfolders.h>
#include <shlobj.h>

#include "common/PathRules.h"
#include "platform/DataHome.h"

namespace {

// The folder's path ending with a delimiter, or empty when the system has
// none for this user (a service account without a profile).
std::u16string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::u16string folder;
  if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path) {
    folder = reinterpret_cast<const char16_t*>(path);
    if (!folder.empty() && !IsLevelDelimiter(folder.back())) folder.push_back(PathDelim);
  }
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::u16string UserConfigHome() { return KnownFolder(FOLDERID_RoamingAppData); }

std::u16string UserSettingsHome() {
  const std::u16string home = UserConfigHome();
  return home.empty() ? home : home + u"Quorvel\\";
}

std::u16string InstalledProgramFolder() {
  const std::u16string programs = KnownFolder(FOLDERID_ProgramFiles);
  return programs.empty() ? programs : programs + u"Quorvel\\";
}
