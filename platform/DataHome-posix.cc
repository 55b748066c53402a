// The per-user data folder of the freedesktop rules, from XDG_DATA_HOME or
// the home folder.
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

}  // namespace

std::u16string UserDataHome() {
  // A relative value is not meant for us: the desktop's rules say to ignore it.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return WithDelimiter(FromUtf8(data));
  return WithDelimiter(HomeFolder()) + u".local/share/";
}
