#!/usr/bin/env bash
# Cross-builds the Windows form of Quorvel with MinGW-w64 into build-win/
# and runs its tests under Wine, in a Wine prefix of that build's own.
# For now the Windows build holds the conversion core, the shell layer and
# their tests; the converter program is not built for Windows yet.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-win"
bash "$here/scripts/setup-windows.sh"

# No display: the tests need none, and Wine opens no window.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all

cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DQUORVEL_GUI=OFF -DQUORVEL_BENCH=OFF
# The prefix is made once, before the build discovers the tests in it.
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
cmake --build "$build" -j2
# A second try for a test program that Wine failed to start: started side by
# side, one now and then fails before the program runs.
ctest --test-dir "$build" --output-on-failure -j2 --repeat until-pass:2

if [ -f "$build/bin/quorvel.exe" ]; then
  out=$(mktemp -d)
  cp "$here/samples/notes.txt" "$out/"
  wine "$build/bin/quorvel.exe" "$(winepath -w "$out/notes.txt")" </dev/null
  echo "Converted $here/samples/notes.txt into $out/notes.html:"
  iconv -f UTF-16 -t UTF-8 "$out/notes.html"
else
  echo "quorvel.exe is not built for Windows yet: the sample is not converted."
fi
