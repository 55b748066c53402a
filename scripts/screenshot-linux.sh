#!/usr/bin/env bash
# Draws docs/preferences.png: the preferences window as a user sees it. The
# real program starts without arguments on an X server (Xvfb) under a
# window manager (openbox) in the desktop's default Qt style, and the screen
# is grabbed (xwd) around the window and its frame.
#   scripts/screenshot-linux.sh [QUORVEL]
# QUORVEL needs verbsmith beside it, and its build's toolkit module (which
# draws the window) under ../lib/. Without QUORVEL it builds both into
# build-shot/ (no tests).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-packages.sh" xvfb xauth openbox wmctrl xdotool x11-utils x11-apps netpbm fonts-liberation2

program=${1:-}
if [ -z "$program" ]; then
  cmake -S "$here" -B "$here/build-shot" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF \
    > "$here/build-shot.configure.log" 2>&1 || { cat "$here/build-shot.configure.log"; exit 1; }
  cmake --build "$here/build-shot" -j2 --target quorvel verbsmith
  program=$here/build-shot/bin/quorvel
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of its own with the registrar, which the first start runs, and
# settings beside it that fill every control: colors on, a font of the
# user's, a meta tag.
mkdir "$work/prog" "$work/home"
cp "$program" "$(dirname "$program")/verbsmith" "$work/prog/"
# The toolkit module where it lies from the program's folder.
bin=$(dirname "$program")
module=$(find "$bin/../lib" -name quorvel-qt.so 2>/dev/null | head -n 1)
[ -n "$module" ] || { echo "screenshot-linux: no toolkit module under $bin/../lib" >&2; exit 1; }
placed="$work/prog/$(realpath --relative-to="$bin" "$module")"
mkdir -p "$(dirname "$placed")"
cp "$module" "$placed"
printf '[Options]\nColors=1\nDefaultFont=0\nFont=Arial\n' > "$work/prog/quorvel.Ini"
printf '<meta name="author" content="Ann">\r\n' > "$work/prog/MetaTags.txt"

cat > "$work/grab.sh" <<'INNER'
set -euo pipefail
work=$1
out=$2
unset QT_QPA_PLATFORM QT_STYLE_OVERRIDE WAYLAND_DISPLAY
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
openbox >/dev/null 2>&1 &
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
"$work/prog/quorvel" </dev/null >"$work/out" 2>&1 &
id=
for _ in $(seq 300); do
  id=$(xdotool search --onlyvisible --name '^Quorvel Preferences$' 2>/dev/null | head -n 1) && [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { echo "screenshot-linux: the window did not show: $(cat "$work/out")" >&2; exit 1; }
for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && break; sleep 0.1; done
# The first paint, and the window manager's frame drawn as active.
sleep 1
# The window's place on the screen, widened by the frame around it.
x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
w=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
h=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
xwd -root -silent | xwdtopnm 2>/dev/null |
  pamcut -left $((x - left)) -top $((y - top)) -width $((w + left + right)) -height $((h + top + bottom)) |
  pnmtopng > "$out"
INNER
xvfb-run -a -s "-screen 0 800x600x24" bash "$work/grab.sh" "$work" "$here/docs/preferences.png"
echo "Wrote $here/docs/preferences.png"
