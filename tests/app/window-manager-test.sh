#!/usr/bin/env bash
# The preferences window under a real window manager (run inside xvfb-run):
# started as a desktop launcher starts it, it shows in the manager's list of
# windows, takes the focus, and its close box ends the program without
# saving anything; started again, Return (its OK button) saves the settings
# and ends it.
# Usage: window-manager-test.sh QUORVEL VERBSMITH [RUNNER]
# RUNNER runs the program (the Windows build's Wine wrapper).
set -euo pipefail
built=$1
registrar=$2
runner=${3:-}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "window-manager-test: $*" >&2
  echo "windows: $(wmctrl -l 2>&1); active: $(xdotool getactivewindow getwindowname 2>&1)" >&2
  exit 1
}
mkdir -p "$work/prog" "$work/home"
# The registrar beside it, which the first start runs to add the menu entry.
cp "$built" "$registrar" "$work/prog/"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
openbox >/dev/null 2>&1 &
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# Starts the program and waits until its window is listed and active.
start() {
  $runner "$work/prog/$(basename "$built")" </dev/null >"$work/out" 2>&1 &
  program=$!
  for _ in $(seq 300); do wmctrl -l 2>/dev/null | grep -q "Quorvel Preferences" && break; sleep 0.1; done
  wmctrl -l | grep -q "Quorvel Preferences" || fail "the window is not in the window manager's list: $(cat "$work/out")"
  for _ in $(seq 50); do [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Quorvel Preferences" ] && break; sleep 0.1; done
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Quorvel Preferences" ] || fail "the window did not take the focus"
}
# Waits for the program's end; fails unless it ends with 0.
ended() {
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "$1 did not end the program"
  code=0
  wait "$program" || code=$?
  [ "$code" = 0 ] || fail "$1 ended the program with $code: $(cat "$work/out")"
}

start

# The close box, as the title bar's button asks for it.
wmctrl -c "Quorvel Preferences"
ended "the close box"
[ "$(ls -A "$work/prog" | wc -l)" = 2 ] || fail "closing left files beside the program: $(ls "$work/prog")"
[ ! -e "$work/home/config/quorvel" ] || fail "closing saved settings"

# Return presses OK, the default button: the settings go beside the program.
start
# A press that comes before the window has taken the keyboard is pressed again.
for _ in 1 2 3; do
  xdotool key Return
  for _ in $(seq 30); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null || break
done
ended "OK"
grep -q "^QuorvelHyperlink=1" "$work/prog/quorvel.Ini" || fail "OK saved no settings: $(ls "$work/prog")"
echo "window-manager-test: the window showed, took the focus, closed without saving, and saved on OK"
