// The per-user folders of the desktop: the data folder, where the program
// keeps its classes-root store and where the file managers look for menu
// entries, and the configuration folder, for the settings of an installed
// program.
#pragma once

#include <string>

// $XDG_DATA_HOME when it is set to an absolute path, otherwise
// $HOME/.local/share (the home folder from the user database when HOME is
// unset). Ends with a path delimiter.
std::u16string UserDataHome();

// $XDG_CONFIG_HOME when it is set to an absolute path, otherwise
// $HOME/.config, ending with a path delimiter. Empty on Windows, where the
// settings always stay beside the program.
std::u16string UserConfigHome();
