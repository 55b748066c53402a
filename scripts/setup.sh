#!/usr/bin/env bash
# Installs what building and testing Quorvel needs, from Debian's packages
# (Xvfb, a small window manager and its tools for the window test, and the
# screen grab and PNG tools that draw the window's picture), fonts of
# Arial's sizes, in which the window is laid out, GLib's launcher and
# xdg-utils, through which the menu entries are tested, html5lib, with which
# the tests read the pages as a browser does, lintian, which checks the
# Debian package, clang-format and clang-tidy, which check the code, and any
# further packages named as arguments.
set -euo pipefail
# clang 16 and its runtimes (libFuzzer, the sanitizers) build the fuzz targets.
bash "$(dirname "$0")/install-packages.sh" cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev \
  desktop-file-utils libglib2.0-bin xdg-utils libhwy-dev clang-16 libclang-rt-16-dev man-db xvfb xauth openbox \
  wmctrl xdotool x11-utils x11-apps netpbm fonts-liberation2 python3-html5lib lintian \
  clang-format clang-tidy-16 "$@"
