#!/usr/bin/env bash
# The preferences window under a real window manager (run inside xvfb-run):
# started as a desktop launcher starts it, it shows in the manager's list of
# windows, takes the focus, and its close box ends the program without
# saving anything; started again, Return (its OK button) saves the settings
# and ends it. With a toolkit module, each program's error box shows too,
# and Return closes it.
# Usage: window-manager-test.sh [--module MODULE] QUORVEL VERBSMITH [RUNNER]
# MODULE is the toolkit module that draws the Qt programs' window and boxes;
# RUNNER runs the program (the Windows build's Wine wrapper).
set -euo pipefail
module=
if [ "$1" = --module ]; then
  module=$2
  shift 2
fi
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
if [ -n "$module" ]; then
  # The module where the programs look for it: where it lies from theirs.
  placed="$work/prog/$(realpath --relative-to="$(dirname "$built")" "$module")"
  mkdir -p "$(dirname "$placed")"
  cp "$module" "$placed"
fi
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
# Waits for the program's end; fails unless it ends with 0 (or CODE).
# Usage: ended WHAT [CODE]
ended() {
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "$1 did not end the program"
  code=0
  wait "$program" || code=$?
  [ "$code" = "${2:-0}" ] || fail "$1 ended the program with $code: $(cat "$work/out")"
}
# Presses Return until the program ends; a press that comes before its
# window has taken the keyboard is pressed again.
press_return() {
  for _ in 1 2 3; do
    xdotool key Return
    for _ in $(seq 30); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program" 2>/dev/null || break
  done
}

start

# The close box, as the title bar's button asks for it.
wmctrl -c "Quorvel Preferences"
ended "the close box"
[ "$(ls -A "$work/prog" | wc -l)" = 2 ] || fail "closing left files beside the program: $(ls "$work/prog")"
[ ! -e "$work/home/config/quorvel" ] || fail "closing saved settings"

# Return presses OK, the default button: the settings go beside the program.
start
press_return
ended "OK"
grep -q "^QuorvelHyperlink=1" "$work/prog/quorvel.Ini" || fail "OK saved no settings: $(ls "$work/prog")"
echo "window-manager-test: the window showed, took the focus, closed without saving, and saved on OK"

[ -n "$module" ] || exit 0
# Each program's error box: it shows under its caption, and Return (its OK)
# ends the run with the error's exit code.
cases=("Application Error|1|$(basename "$built") missing.txt" "verbsmith|2|$(basename "$registrar") --frob")
for case in "${cases[@]}"; do
  IFS='|' read -r caption code run <<<"$case"
  read -ra command <<<"$run"
  (cd "$work" && exec "$work/prog/${command[0]}" "${command[@]:1}" </dev/null >"$work/out" 2>&1) &
  program=$!
  for _ in $(seq 300); do wmctrl -l 2>/dev/null | grep -q " $caption\$" && break; sleep 0.1; done
  wmctrl -l | grep -q " $caption\$" || fail "$run showed no box \"$caption\": $(cat "$work/out")"
  press_return
  ended "OK in the box of $run" "$code"
done
echo "window-manager-test: each program's error box showed and closed on OK"
