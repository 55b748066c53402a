#!/usr/bin/env bash
# Installs what cross-building Quorvel for Windows and running its tests
# needs, from Debian's packages: the MinGW-w64 compilers (the -posix thread
# model, for std::thread and std::mutex), their binutils (windres), the
# GoogleTest sources to cross-build, Wine to run the programs, and Xvfb with
# a window manager and its command-line tools for the tests that show
# windows and boxes on a desktop; librsvg and icoutils make the icon, wixl
# the installer and msitools' msiinfo reads it back; tmux shows a console.
set -euo pipefail
bash "$(dirname "$0")/install-packages.sh" cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 \
  xvfb xauth openbox wmctrl xdotool librsvg2-bin icoutils wixl msitools tmux "$@"
