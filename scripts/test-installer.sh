#!/usr/bin/env bash
# The Windows installer as a user runs it, under Wine: installs it without
# questions (msiexec /i /qn), finds both programs and the help page in
# Program Files\Quorvel, the Start-menu entry, both context-menu verbs and
# the entry in the installed programs' list; runs the installed converter
# on a file, sees that its start finds the verbs in place and that it keeps
# its settings in the roaming application data; then removes it (msiexec /x
# /qn) and finds all of that gone, the user's settings kept.
# Usage: test-installer.sh BUILD-WIN
set -euo pipefail
build=$(cd "$1" && pwd)
msi=$(ls "$build"/quorvel-*-x64.msi)
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test-installer: $*" >&2
  exit 1
}
winvar() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null; }
value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'; }
has_key() { wine reg query "$1" >/dev/null 2>&1; }
listed() { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
  grep -q 'DisplayName *REG_SZ *Quorvel$'; }

programs="$(winvar ProgramFiles)\\Quorvel"
inst=$(unix "$programs")
# The Start menu of every user; Wine's installer puts it into the user's own.
menus=("$(unix "$(winvar ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")/Quorvel.lnk"
  "$(unix "$(winvar APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/Quorvel.lnk")
menu_entry() { for m in "${menus[@]}"; do [ -f "$m" ] && return 0; done; return 1; }
appdata=$(unix "$(winvar APPDATA)\\Quorvel")
command="\"$programs\\Quorvel.exe\" \"%1\""

wine msiexec /i "$(winepath -w "$msi" 2>/dev/null)" /qn || fail "msiexec /i ended with $?"
for file in Quorvel.exe Verbsmith.exe quorvel.htm; do
  [ -f "$inst/$file" ] || fail "$file is not in $programs"
done
menu_entry || fail "no Start-menu entry at ${menus[*]}"
for key in '*' Directory; do
  [ "$(value "HKCR\\$key\\shell\\Quorvel\\command")" = "$command" ] ||
    fail "HKCR\\$key\\shell\\Quorvel\\command holds '$(value "HKCR\\$key\\shell\\Quorvel\\command")'"
done
listed || fail "Quorvel is not in the installed programs' list"
echo "test-installer: installed into $programs with its Start-menu entry, both verbs and its entry in the list."

# The installed converter converts a file and finds its verbs in place: with
# the registrar out of the way, its start launches nothing.
printf 'Installed\r\n\r\nA page.\r\n' >"$work/note.txt"
(cd "$work" && wine "$inst/Quorvel.exe" note.txt </dev/null 2>"$work/err") || fail "the installed Quorvel.exe ended with $?: $(cat "$work/err")"
[ -f "$work/note.html" ] || fail "the installed Quorvel.exe wrote no page"
mv "$inst/Verbsmith.exe" "$work/"
wine "$inst/Quorvel.exe" </dev/null 2>"$work/err" || true
mv "$work/Verbsmith.exe" "$inst/"
grep -q "preferences window needs a graphical display" "$work/err" || fail "no word of the missing window: $(cat "$work/err")"
if grep -q "Could not launch" "$work/err"; then fail "the installed converter did not find its verbs in place"; fi
settings=$(wine "$inst/Quorvel.exe" --help </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^Settings: //p')
[ "$settings" = "$(winvar APPDATA)\\Quorvel\\quorvel.Ini and $(winvar APPDATA)\\Quorvel\\MetaTags.txt" ] ||
  fail "the installed converter keeps its settings at '$settings'"
# A user's settings, as the window's OK saves them.
mkdir -p "$appdata"
printf '[Options]\r\nColors=1\r\n' >"$appdata/quorvel.Ini"
echo "test-installer: the installed Quorvel.exe converts, finds its verbs and keeps its settings in %APPDATA%\\Quorvel."

wine msiexec /x "$(winepath -w "$msi" 2>/dev/null)" /qn || fail "msiexec /x ended with $?"
[ ! -e "$inst" ] || fail "$programs is still there: $(ls "$inst")"
if menu_entry; then fail "the Start-menu entry is still there"; fi
for key in '*' Directory; do
  if has_key "HKCR\\$key\\shell\\Quorvel"; then fail "HKCR\\$key\\shell\\Quorvel is still there"; fi
done
if listed; then fail "Quorvel is still in the installed programs' list"; fi
[ -f "$appdata/quorvel.Ini" ] || fail "the user's settings went with the programs"
rm -rf "$appdata"
echo "test-installer: removed: programs, Start-menu entry, verbs and list entry gone; the user's settings kept."
