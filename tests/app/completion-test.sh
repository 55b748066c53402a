#!/usr/bin/env bash
# The bash completion of quorvel as bash runs it on Tab: its options, the
# keys of --set and paths, with the built program on PATH.
# Usage: completion-test.sh PROGRAM COMPLETION-FILE
set -euo pipefail
program=$1
completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/docs"
ln -s "$program" "$work/bin/quorvel"
touch "$work/files/notes.txt" "$work/files/-n.txt"
fail() {
  echo "completion-test: $*" >&2
  exit 1
}

# What Tab offers for the words typed, the last being completed.
complete_words() {
  (cd "$work/files" && PATH="$work/bin:$PATH" bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _quorvel
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@")
}

expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@" | tr '\n' ' ')
  [[ " $got" == *" $want "* ]] || fail "after '$*' no '$want' among: $got"
}
refuse() {
  local unwanted=$1
  shift
  local got
  got=$(complete_words "$@" | tr '\n' ' ')
  [[ " $got" != *" $unwanted "* ]] || fail "after '$*' '$unwanted' among: $got"
}

expect --dry-run quorvel --dr
expect --force quorvel --fo
expect --verbose quorvel --v
expect --paragraphs quorvel --p
expect -n quorvel -
expect PageEncoding= quorvel --set Page
expect Format= quorvel --set F
expect LinksInNewWindow= quorvel --set L
expect notes.txt quorvel no
expect docs quorvel --output d
expect 2 quorvel -j ""
# After "--" a word starting with "-" is a file's name.
expect -n.txt quorvel -- -n
refuse --dry-run quorvel -- --dr
echo "completion-test: options, keys and paths complete"
