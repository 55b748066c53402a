#!/usr/bin/env bash
# Draws docs/page.png: samples/layout.txt as plain text beside the page that
# quorvel makes of it, both rendered by headless Chromium (Debian's package,
# installed when missing). The page is made with the first-run settings but
# a fixed-width font, in which columns of characters line up.
#   scripts/screenshot-page.sh [QUORVEL]
# Without QUORVEL it builds the converter into build-page/ (no Qt, no tests).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-packages.sh" chromium fonts-dejavu-core

program=${1:-}
if [ -z "$program" ]; then
  cmake -S "$here" -B "$here/build-page" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=OFF \
    > "$here/build-page.configure.log" 2>&1 || { cat "$here/build-page.configure.log"; exit 1; }
  cmake --build "$here/build-page" -j2 --target quorvel
  program=$here/build-page/bin/quorvel
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of its own, with its settings beside it.
mkdir "$work/prog"
cp "$program" "$work/prog/quorvel"
printf '[Options]\nDefaultFont=0\nFont=DejaVu Sans Mono\nFontSize=2\n' > "$work/prog/quorvel.Ini"
cp "$here/samples/layout.txt" "$work/"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$work/prog/quorvel" layout.txt < /dev/null)

cat > "$work/side.html" <<'EOF'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
  body { margin: 0; padding: 12px; display: flex; gap: 12px;
         background: #d8d8d8; font: 14px "DejaVu Sans", sans-serif; }
  figure { margin: 0; flex: 1; }
  figcaption { padding: 0 0 6px 2px; color: #333; }
  iframe { width: 100%; height: 430px; border: 1px solid #999; background: white; }
</style></head><body>
  <figure><figcaption>layout.txt, the plain text</figcaption>
    <iframe src="layout.txt"></iframe></figure>
  <figure><figcaption>layout.html, the page Quorvel writes (Font=DejaVu Sans Mono)</figcaption>
    <iframe src="layout.html"></iframe></figure>
</body></html>
EOF

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$work/profile")
# Chromium starts as root only without its sandbox.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
chromium "${flags[@]}" --window-size=1400,480 --screenshot="$here/docs/page.png" "file://$work/side.html" \
  > "$work/chromium.log" 2>&1 || { cat "$work/chromium.log"; exit 1; }
echo "Wrote $here/docs/page.png"
