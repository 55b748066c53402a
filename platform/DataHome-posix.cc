// The per-user data and configuration folders of the freedesktop rules,
// from XDG_DATA_HOME and XDG_CONFIG_HOME or the home folder, and the
// folder the build installs the programs into.
#include "platform/DataHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "common/PathRules.h"
#include "common/VantrilStrings.h"

namespace {

std::u16string WithDelimiter(std::u16string path) {
  if (path.empty() || !IsPathDelimiter(path.back())) path.push_back(PathDelim);
  return path;
}

std::u16string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return FromUtf8(home);
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return FromUtf8(user->pw_dir);
  return u"/";
}

// A relative value is not meant for us: the desktop's rules say to ignore it.
std::u16string FromVariable(const char* name, std::u16string_view belowHome) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return WithDelimiter(FromUtf8(value));
  return WithDelimiter(HomeFolder()) + std::u16string(belowHome);
}

}  // namespace

std::u16string UserDataHome() { return FromVariable("XDG_DATA_HOME", u".local/share/"); }
std::u16string UserConfigHome() { return FromVariable("XDG_CONFIG_HOME", u".config/"); }
std::u16string UserSettingsHome() { return UserConfigHome() + u"quorvel/"; }
std::u16string InstalledProgramFolder() { return FromUtf8(QUORVEL_INSTALLED_BINDIR); }
