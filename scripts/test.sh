#!/usr/bin/env bash
# Sets up, checks that no layer includes one above it and that every C++
# file is as clang-format writes it, builds, and runs the whole test suite
# and clang-tidy: a release build (benchmarks built too) and its Debian
# package, a build without Qt (everything but the window), and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs every fuzz target
# a short, fixed number of times on its seeds, and the Windows build's tests
# and programs under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/check-layers.sh"
bash "$here/scripts/check-format.sh"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

bash "$here/scripts/build.sh" build -DQUORVEL_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr
ctest --test-dir "$here/build" --output-on-failure -j2
bash "$here/scripts/check-units-without-qt.sh" "$here/build"
# clang-tidy reads the release build's compile commands. It runs beside the
# stages after it at the lowest priority, on what their tests leave idle
# (the Windows tests wait much), in a process group of its own (job
# control; a session of its own would get a scheduling group of its own
# and an equal share of the processors), which ends with this script; its
# findings come at the end.
tidy_log="$here/build/check-tidy.log"
set -m
nice -n 19 bash "$here/scripts/check-tidy.sh" "$here/build" </dev/null >"$tidy_log" 2>&1 &
tidy=$!
set +m
trap 'kill -- -"$tidy" 2>/dev/null || true' EXIT
trap 'exit 1' INT TERM
# The installed layout and the Debian package of the release build.
bash "$here/scripts/test-package.sh" "$here/build"

# Everything but the window builds and passes without Qt, through the
# presets of the inner loop. Its unit tests are the release build's
# programs, which need no Qt (checked above), and ran there: this build
# makes the programs and the tests that run them.
(cd "$here" && cmake --preset core >"$here/build-core.configure.log" 2>&1) || { cat "$here/build-core.configure.log"; exit 1; }
(cd "$here" && cmake --build --preset core --target slow_tests && ctest --preset core -L slow)

bash "$here/scripts/build.sh" build-sanitize -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$here/tests/leaks.supp" ctest --test-dir "$here/build-sanitize" --output-on-failure -j2

bash "$here/fuzz/run.sh" --smoke

# The Windows form of the core, cross-built and run under Wine.
bash "$here/scripts/test-windows.sh"

tidy_status=0
wait "$tidy" || tidy_status=$?
cat "$tidy_log"
exit "$tidy_status"
