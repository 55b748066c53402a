// The per-user folders of the desktop: the data folder, where the program
// keeps its classes-root store and where the file managers look for menu
// entries, and the settings folder of an installed program; and the folder
// an installer puts the programs into.
#pragma once

#include <string>

// $XDG_DATA_HOME when it is set to an absolute path, otherwise
// $HOME/.local/share (the home folder from the user database when HOME is
// unset). Ends with a path delimiter. Not built on Windows.
std::u16string UserDataHome();

// $XDG_CONFIG_HOME when it is set to an absolute path, otherwise
// $HOME/.config; on Windows the user's roaming application data folder
// (%APPDATA%). Ends with a path delimiter.
std::u16string UserConfigHome();

// The folder of this user's settings of an installed Quorvel, ending with a
// path delimiter: UserConfigHome() + "quorvel/", or on Windows + "Quorvel\".
std::u16string UserSettingsHome();

// The folder a package or an installer puts the programs into, ending with
// a path delimiter: the build's installed program folder ("/usr/bin/"), or
// on Windows the Program Files folder + "Quorvel\".
std::u16string InstalledProgramFolder();
