#!/usr/bin/env bash
# Renders the Windows preferences window under Wine on Xvfb into
# docs/preferences-win32.png. Needs the Windows build (scripts/test-windows.sh).
#   scripts/screenshot-windows.sh [BUILD-WIN]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-win}
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all QUORVEL_WINE_DISPLAY=1
# A headless Wine session still running would keep the window off the display.
wineserver -w 2>/dev/null || true
bmp=$(mktemp --suffix=.bmp)
trap 'rm -f "$bmp"' EXIT
QUORVEL_SCREENSHOT="$(winepath -w "$bmp")" xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/wine-run.sh" "$build/bin/prefswindow_tests.exe" --gtest_filter=PrefsWindow.Screenshot >/dev/null
# A 24-bit bitmap (rows bottom up, BGR) to PNG, with nothing but Python's own modules.
python3 - "$bmp" "$here/docs/preferences-win32.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
offset, = struct.unpack_from('<I', data, 10)
width, height = struct.unpack_from('<ii', data, 18)
stride = (width * 3 + 3) & ~3
rows = []
for y in range(height - 1, -1, -1):
    row = data[offset + y * stride: offset + y * stride + width * 3]
    rgb = bytearray(row)
    rgb[0::3], rgb[2::3] = row[2::3], row[0::3]
    rows.append(b'\0' + bytes(rgb))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY
echo "wrote $here/docs/preferences-win32.png"
