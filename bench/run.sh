#!/usr/bin/env bash
# The one command behind docs/performance.md: installs the reference
# commands, builds Quorvel (release, build-bench), generates the corpora once
# into /tmp/quorvel-bench-corpus and prints the table of figures, (a) against
# the floor program, a 5 KB text against enscript, the targets with their
# figures and "met" or "NOT met", then the scaling of a long line of addresses
# and of a deep tree.
#   bench/run.sh [--runs N] [--scale F]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/bench/setup.sh"
cmake -S "$here" -B "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON > /dev/null
cmake --build "$here/build-bench" -j2 --target quorvel quorvel_microbench quorvel_floor
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
python3 "$here/bench/whole_process.py" --program "$here/build-bench/bin/quorvel" "$@"
echo
python3 "$here/bench/scaling.py" --program "$here/build-bench/bin/quorvel"
