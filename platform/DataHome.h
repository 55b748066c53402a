// The per-user data folder of the desktop, where the program keeps its
// classes-root store and where the file managers look for menu entries.
#pragma once

#include <string>

// $XDG_DATA_HOME when it is set to an absolute path, otherwise
// $HOME/.local/share (the home folder from the user database when HOME is
// unset). Ends with a path delimiter.
std::u16string UserDataHome();
