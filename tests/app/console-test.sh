#!/usr/bin/env bash
# The converter typed at a console's prompt, as a Windows user types it in
# cmd: cmd runs under Wine in a terminal of tmux's, which shows what the
# console shows. A one-line answer stands below its command and cmd's next
# prompt alone below that, as if cmd had waited; a long one (--help) is
# shown whole. (Wine's console takes up the shell's line read again where
# it began, so there the prompt after a longer answer stands on that
# answer's second line.) A script's command waits for the program (cmd /c).
# Usage: console-test.sh QUORVEL.EXE RUNNER
set -euo pipefail
program=$(realpath "$1")
runner=$(realpath "$2")
work=$(mktemp -d)
socket="quorvel-console-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "console-test: $*" >&2
  echo "--- the console shows:" >&2
  tmux -L "$socket" capture-pane -p -t console >&2 2>/dev/null || true
  exit 1
}
mkdir -p "$work/prog"
cp "$program" "$work/prog/"
exe="$(winepath -w "$work/prog/$(basename "$program")" 2>/dev/null)"
screen() { tmux -L "$socket" capture-pane -p -t console | sed -e 's/[[:space:]]*$//' -e '/^$/d'; }
# Waits until the screen holds the text and its last line is a prompt.
settled() {
  for _ in $(seq 300); do
    if [[ "$(screen | tail -n 1)" == *'>' ]] && screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "no '$1' with a prompt after it"
}
type_line() {
  tmux -L "$socket" send-keys -t console -l -- "$1"
  tmux -L "$socket" send-keys -t console Enter
}

tmux -L "$socket" new-session -d -s console -x 160 -y 150 "cd '$work' && LC_ALL=C.UTF-8 '$runner' cmd"
settled "Microsoft Windows"
prompt=$(screen | tail -n 1)
type_line "cls"
for _ in $(seq 100); do [ "$(screen)" = "$prompt" ] && break; sleep 0.1; done

# Types the command; its line, the answer below it, and the prompt alone
# after that. A further check gets the lines below the command.
expect_answer() {
  local command=$1 answer=$2 check=${3:-}
  type_line "$command"
  settled "$answer"
  local shown after
  shown=$(screen)
  grep -qxF -- "$prompt$command" <<<"$shown" || fail "the command line '$command' is not shown as typed"
  after=$(LINE="$prompt$command" awk 'found { print } $0 == ENVIRON["LINE"] { found = 1 }' <<<"$shown")
  grep -qF -- "$answer" <<<"$after" || fail "'$answer' is not below '$command'"
  [ "$(tail -n 1 <<<"$after")" = "$prompt" ] || fail "the prompt does not stand alone below '$command'"
  if grep -qF -- "$prompt$answer" <<<"$after"; then fail "the answer to '$command' is written after the prompt"; fi
  [ -z "$check" ] || "$check" "$after"
  type_line "cls"
  for _ in $(seq 100); do [ "$(screen)" = "$prompt" ] && return 0; sleep 0.1; done
  fail "cls did not clear the console"
}

expect_answer "\"$exe\" --version" "2.001"
type_line "\"$exe\" --help"
for _ in $(seq 300); do screen | grep -qF "More: man Quorvel.exe" && break; sleep 0.1; done
shown=$(screen)
for line in "Usage: Quorvel.exe [OPTION]... FILE [OUTPUT]" "Exit status: 0 done; 1 a file could not be converted, or was kept; 2 the" \
  "More: man Quorvel.exe, and the help page $(winepath -w "$work/prog" 2>/dev/null)\quorvel.htm"; do
  grep -qF -- "$line" <<<"$shown" || fail "--help did not show '$line'"
done
type_line "cls"
for _ in $(seq 100); do [ "$(screen)" = "$prompt" ] && break; sleep 0.1; done
# An error's line.
expect_answer "\"$exe\" missing.txt" "Quorvel: Cannot open file \"$(winepath -w "$work" 2>/dev/null)\\missing.txt\". "
# A script waits for the program: its answer comes before the script goes on.
answer_first() {
  [ "$(sed -n 1p <<<"$1")" = "2.001" ] && [ "$(sed -n 2p <<<"$1")" = "next" ] ||
    fail "the script went on before the program's answer"
}
expect_answer "cmd /c \"\"$exe\" --version & echo next\"" "next" answer_first
echo "console-test: each answer below its command, the prompt alone after it"
