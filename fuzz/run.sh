#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs them on their corpora
# and dictionaries, one after another on one core.
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]   each target for SECONDS (default 60)
#   bash fuzz/run.sh --smoke [TARGET...]     each target for a fixed 2000 runs
#
# Targets: conversion lines profile registry transforms wildcard (default all).
# New inputs go to build-fuzz/corpus/TARGET, inputs that break a rule to
# build-fuzz/artifacts/TARGET/; the checked-in seeds in fuzz/corpus/ are only
# read. Exits non-zero when a target fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-fuzz
all=(conversion lines profile registry transforms wildcard)

smoke=0
seconds=60
targets=()
for arg in "$@"; do
  case $arg in
    --smoke) smoke=1 ;;
    '' | *[!0-9]*)
      [[ " ${all[*]} " == *" $arg "* ]] || { echo "unknown target or option: $arg" >&2; exit 2; }
      targets+=("$arg") ;;
    *) seconds=$arg ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# Only the targets and the libraries they link are built.
mkdir -p "$build"
{ cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_FUZZ=ON -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF &&
  cmake --build "$build" -j2 --target "${all[@]/%/_fuzz}"; } > "$build/build.log" 2>&1 \
  || { cat "$build/build.log"; exit 1; }

# The targets that write files do it on a tmpfs when there is one: renaming
# over a file on disk waits for the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH=$symbolizer
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

passed=0
failed=0
for t in "${targets[@]}"; do
  artifacts=$build/artifacts/$t
  mkdir -p "$artifacts"
  if [ $smoke -eq 1 ]; then
    work=$(mktemp -d)
    limit=(-runs=2000 -seed=1)
  else
    work=$build/corpus/$t
    mkdir -p "$work"
    limit=(-max_total_time="$seconds" -print_final_stats=1)
  fi
  log=$build/$t.log
  start=$SECONDS
  # The conversion target runs each input several ways: its inputs are shorter.
  max_len=4096
  [ "$t" != conversion ] || max_len=1024
  if nice "$build/bin/${t}_fuzz" "${limit[@]}" -max_len=$max_len -timeout=10 -dict="$here/fuzz/$t.dict" \
    -artifact_prefix="$artifacts/" "$work" "$here/fuzz/corpus/$t" > "$log" 2>&1; then
    passed=$((passed + 1))
    echo "$t: passed in $((SECONDS - start)) s, $(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#') runs"
  else
    failed=$((failed + 1))
    echo "$t: FAILED after $((SECONDS - start)) s (log: $log)"
    grep -A12 -m1 -E 'rule broken|ERROR: (AddressSanitizer|libFuzzer)|runtime error' "$log" || tail -20 "$log"
    for input in $(grep -Eo "$artifacts/[^ ]+" "$log" | sort -u); do
      [ -f "$input" ] && { echo "input $input:"; od -An -tx1 -v "$input" | head -20; }
    done
  fi
  [ $smoke -eq 0 ] || rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]
