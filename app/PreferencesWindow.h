// The preferences window as the interactive start runs it: the Qt window
// (PreferencesWindow-qt.cc), the Windows one (PreferencesWindow-win32.cc),
// or, in a build without a window toolkit, a sentence saying how to convert
// instead (PreferencesWindow-none.cc).
#pragma once

// Runs the window as the program's main window until it is closed; returns
// the program's exit code.
int RunPreferencesWindow();

// Says in a box (on standard error without a display) that there is no
// window, and why, naming the command-line forms instead; returns the exit
// code for that case.
int SayThereIsNoWindow(const char* why);
