// Whether a graphical display is there for windows and dialogs.
#pragma once

#include <cstdlib>
#include <initializer_list>

// A display is there when DISPLAY or WAYLAND_DISPLAY is set, or when
// QT_QPA_PLATFORM names a platform (offscreen included, as tests use it).
inline bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}
