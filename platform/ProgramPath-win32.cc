// The running program's path on Windows: its module's file name.
#include "platform/ProgramPath.h"

#include <windows.h>

std::u16string ProgramPath() {
  // The buffer grows until the whole name fits: paths may pass MAX_PATH.
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n =
        ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), static_cast<DWORD>(path.size()));
    if (n == 0) return std::u16string();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}
