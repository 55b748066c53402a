#!/usr/bin/env bash
# The toolkit module as the programs see it: they name no Qt library (the
# module does); a run that shows no box opens no module, display or not;
# and without a module that loads, a box is a line on standard error and
# the window start says there is no window.
# Usage: toolkit-module-test.sh QUORVEL VERBSMITH MODULE
set -euo pipefail
quorvel=$1
registrar=$2
module=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "toolkit-module-test: $*" >&2
  exit 1
}
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

for program in "$quorvel" "$registrar"; do
  libs=$(needed "$program")
  [ -n "$libs" ] || fail "no libraries read from $program"
  ! grep -qi 'qt' <<<"$libs" || fail "$(basename "$program") names a Qt library: $(tr '\n' ' ' <<<"$libs")"
done
needed "$module" | grep -q '^libQt6Widgets' || fail "the module names no Qt library: $(needed "$module" | tr '\n' ' ')"
echo "toolkit-module-test: the programs name no Qt library, the module does"

mkdir -p "$work/home" "$work/texts"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
printf 'A line\n' >"$work/texts/small.txt"
# A display that no server answers at: nothing may try it. The loader's log
# names every file it opens.
runs=("$quorvel small.txt" "$quorvel -o - small.txt" "$quorvel --version" "$registrar --version" "$registrar --help")
for run in "${runs[@]}"; do
  read -ra command <<<"$run"
  log=$(cd "$work/texts" && DISPLAY=:99 LD_DEBUG=files "${command[@]}" 2>&1 </dev/null >/dev/null) ||
    fail "$(basename "$run") failed: $log"
  ! grep -qE "file=.*($(basename "$module")|libQt)" <<<"$log" || fail "$(basename "$run") opened the module"
done
echo "toolkit-module-test: runs without a box open no module"

# The programs in a folder of their own, with the module's folder where
# they look for it, holding no module, a file that is none, or the module
# with another version in place of its own (a string of the same length).
rel=$(realpath --relative-to="$(dirname "$quorvel")" "$(dirname "$module")")
version=$("$quorvel" --version)
for form in missing "not a module" "of another version"; do
  prog="$work/$form/bin"
  placed="$prog/$rel/$(basename "$module")"
  mkdir -p "$prog" "$prog/$rel"
  cp "$quorvel" "$registrar" "$prog/"
  # What the line that says so names.
  why="$(realpath -m "$placed"): cannot open shared object file"
  case $form in
    "not a module")
      echo "not a module" >"$placed"
      why="$(realpath -m "$placed"):"
      ;;
    "of another version")
      why="$(realpath -m "$placed"): a module of version ${version//?/9}, not $version"
      python3 -c 'import sys; old = sys.argv[3].encode() + b"\0"
open(sys.argv[2], "wb").write(open(sys.argv[1], "rb").read().replace(old, b"9" * (len(old) - 1) + b"\0"))' \
        "$module" "$placed" "$version"
      ;;
  esac
  rm -rf "$HOME/data" "$HOME/config"
  # The entries in place, so that the window start launches nothing.
  env -u DISPLAY "$prog/$(basename "$registrar")" </dev/null || fail "$form: the registrar failed"
  # Each box the run shows, and what the run ends with.
  cases=("1|$(basename "$quorvel") missing.txt|Cannot open file"
    "2|$(basename "$registrar") --frob|unknown option \"--frob\""
    "1|$(basename "$quorvel")|the preferences window is unavailable; to convert from the command line instead")
  for case in "${cases[@]}"; do
    IFS='|' read -r code run said <<<"$case"
    read -ra command <<<"$run"
    status=0
    err=$(cd "$work/texts" && DISPLAY=:99 "$prog/${command[0]}" "${command[@]:1}" 2>&1 </dev/null >/dev/null) ||
      status=$?
    [ "$status" = "$code" ] || fail "$form: $run ended with $status, not $code: $err"
    [ "$(grep -cF "the window toolkit did not load, so boxes show here and there is no window: $why" <<<"$err")" = 1 ] ||
      fail "$form: $run did not say once that the toolkit did not load, and why: $err"
    grep -qF "$said" <<<"$err" || fail "$form: $run did not say \"$said\": $err"
  done
  echo "toolkit-module-test: with the module $form, the boxes are lines and the window says it is unavailable"
done
