#!/usr/bin/env bash
# Runs the Windows programs under Wine as a user would: converts the sample,
# a wildcard set and a folder tree with non-ASCII names and compares the
# pages byte for byte with the Linux program's; sees where a portable copy
# keeps its settings; then registers the context-menu entries with
# Verbsmith.exe and checks what the converter's interactive start does with
# them.
# Usage: smoke-windows.sh BUILD-WIN [LINUX-QUORVEL]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
linux=${2:+$(realpath "$2")}
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
trap 'chattr -i "$work/read-only" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "smoke-windows: $*" >&2
  exit 1
}
# Runs a program and keeps its exit code and standard error, stdin closed.
run() {
  code=0
  wine "$@" </dev/null 2>"$work/err" || code=$?
}

# Both programs in one folder, as installed; a blank in its name.
inst="$work/Quorvel Program"
mkdir -p "$inst"
cp "$build/bin/Quorvel.exe" "$build/bin/Verbsmith.exe" "$inst/"

# The pages: one file, a wildcard set, a folder tree.
make_inputs() {
  mkdir -p "$1/naïve/日本"
  cp "$here/samples/notes.txt" "$1/notes.txt"
  cp "$here/samples/notes.txt" "$1/café au lait.txt"
  printf 'Über\r\n\r\nA line with <tags> & http://example.com/ü\r\n' >"$1/naïve/日本/über.txt"
}
make_inputs "$work/win"
(
  cd "$work/win"
  for args in notes.txt "*.txt" naïve; do
    run "$inst/Quorvel.exe" "$args"
    [ "$code" = 0 ] || fail "Quorvel.exe $args ended with $code: $(cat "$work/err")"
  done
)
for page in notes.html "café au lait.html" "naïve/日本/über.html"; do
  [ -f "$work/win/$page" ] || fail "Quorvel.exe did not write $page"
done
if [ -n "$linux" ]; then
  make_inputs "$work/lin"
  mkdir "$work/linprog"
  cp "$linux" "$work/linprog/"
  (cd "$work/lin" && for args in notes.txt "*.txt" naïve; do "$work/linprog/$(basename "$linux")" "$args" </dev/null; done)
  diff -r "$work/lin" "$work/win" || fail "the Windows pages differ from the Linux pages"
  echo "smoke-windows: the pages are the same bytes as the Linux program's."
else
  echo "smoke-windows: no Linux program given; the pages were not compared."
fi

# The settings: beside a copy in a folder of the user's, in the roaming
# application data when its folder takes no new file (made immutable, which
# refuses the superuser the tests run as too).
settings_of() { wine "$1" --help </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^Settings: //p'; }
beside="$(winepath -w "$inst" 2>/dev/null)"
[ "$(settings_of "$inst/Quorvel.exe")" = "$beside\quorvel.Ini and $beside\MetaTags.txt" ] ||
  fail "a portable copy keeps its settings at '$(settings_of "$inst/Quorvel.exe")'"
mkdir "$work/read-only"
cp "$build/bin/Quorvel.exe" "$work/read-only/"
if chattr +i "$work/read-only" 2>/dev/null; then
  appdata="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\Quorvel"
  [ "$(settings_of "$work/read-only/Quorvel.exe")" = "$appdata\quorvel.Ini and $appdata\MetaTags.txt" ] ||
    fail "a copy in a read-only folder keeps its settings at '$(settings_of "$work/read-only/Quorvel.exe")'"
  chattr -i "$work/read-only"
  echo "smoke-windows: a portable copy keeps its settings beside it, one in a read-only folder in $appdata."
else
  echo "smoke-windows: no immutable folders here; a read-only program folder was not tried."
fi

# The registrar writes both command values for the converter beside it.
for key in '*' Directory; do wine reg delete "HKCR\\$key\\shell\\Quorvel" /f >/dev/null 2>&1 || true; done
command_of() {
  wine reg query "HKCR\\$1\\shell\\Quorvel\\command" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p'
}
expected="\"$(winepath -w "$inst/Quorvel.exe")\" \"%1\""
for pass in first second; do
  run "$inst/Verbsmith.exe"
  [ "$code" = 0 ] || fail "Verbsmith.exe ($pass run) ended with $code: $(cat "$work/err")"
  for key in '*' Directory; do
    [ "$(command_of "$key")" = "$expected" ] || fail "after the $pass run, $key holds '$(command_of "$key")'"
  done
done
echo "smoke-windows: Verbsmith.exe wrote $expected for files and folders."

# With the entries in place, the interactive start launches nothing.
mv "$inst/Verbsmith.exe" "$work/"
run "$inst/Quorvel.exe"
grep -q "preferences window needs a graphical display" "$work/err" || fail "no word of the missing window: $(cat "$work/err")"
grep -q "Could not launch" "$work/err" && fail "the converter launched the registrar although the entries are there"
# With one entry changed and no registrar, the launch fails with its box.
wine reg add 'HKCR\Directory\shell\Quorvel\command' /ve /d 'C:\other.exe "%1"' /f >/dev/null
run "$inst/Quorvel.exe"
grep -q "^Quorvel: Could not launch .*Verbsmith.exe" "$work/err" || fail "no launch error: $(cat "$work/err")"
# With the registrar back, the interactive start launches it and it mends the entry.
mv "$work/Verbsmith.exe" "$inst/"
run "$inst/Quorvel.exe"
[ "$code" = 1 ] || fail "the interactive start without a window ended with $code"
for _ in $(seq 60); do
  [ "$(command_of Directory)" = "$expected" ] && break
  sleep 0.5
done
[ "$(command_of Directory)" = "$expected" ] || fail "the launched registrar did not mend the folder entry"
echo "smoke-windows: Quorvel.exe launched Verbsmith.exe, which mended the changed entry."
