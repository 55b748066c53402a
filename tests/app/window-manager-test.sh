#!/usr/bin/env bash
# The preferences window under a real window manager (run inside xvfb-run):
# started as a desktop launcher starts it, it shows in the manager's list of
# windows, takes the focus, and its close box ends the program without
# saving anything.
# Usage: window-manager-test.sh QUORVEL VERBSMITH
set -euo pipefail
built=$1
registrar=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "window-manager-test: $*" >&2
  exit 1
}
mkdir -p "$work/prog" "$work/home"
# The registrar beside it, which the first start runs to add the menu entry.
cp "$built" "$registrar" "$work/prog/"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
openbox >/dev/null 2>&1 &
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

"$work/prog/$(basename "$built")" </dev/null >"$work/out" 2>&1 &
program=$!
for _ in $(seq 100); do wmctrl -l 2>/dev/null | grep -q "Quorvel Preferences" && break; sleep 0.1; done
wmctrl -l | grep -q "Quorvel Preferences" || fail "the window is not in the window manager's list: $(cat "$work/out")"
for _ in $(seq 50); do [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Quorvel Preferences" ] && break; sleep 0.1; done
[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Quorvel Preferences" ] || fail "the window did not take the focus"

# The close box, as the title bar's button asks for it.
wmctrl -c "Quorvel Preferences"
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "the close box did not end the program"
wait "$program" || true
[ "$(ls -A "$work/prog" | wc -l)" = 2 ] || fail "closing left files beside the program: $(ls "$work/prog")"
[ ! -e "$work/home/config/quorvel" ] || fail "closing saved settings"
echo "window-manager-test: the window showed, took the focus and closed without saving"
