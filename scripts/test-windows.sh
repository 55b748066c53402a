#!/usr/bin/env bash
# Cross-builds the Windows form of Quorvel with MinGW-w64 into build-win/
# (Quorvel.exe, Verbsmith.exe and the tests), runs the tests under Wine in a
# Wine prefix of that build's own, then runs the programs themselves and
# installs and removes the installer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-win"
bash "$here/scripts/setup-windows.sh"

# No display: the tests need none, and Wine opens no window.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all

# The plain cross-configure: the toolchain file alone picks everything.
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake"
# The prefix is made once, before the build discovers the tests in it.
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

# The programs as a user runs them; their pages are compared with the Linux
# converter's when a Linux build is there.
linux=""
for candidate in "$here/build-core/bin/quorvel" "$here/build/bin/quorvel"; do
  [ -x "$candidate" ] && linux=$candidate && break
done
bash "$here/scripts/smoke-windows.sh" "$build" ${linux:+"$linux"}
# The installer, installed and removed again.
bash "$here/scripts/test-installer.sh" "$build"
