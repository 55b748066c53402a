#!/usr/bin/env bash
# Configures and builds Quorvel into the folder given (default: build).
# Extra arguments go to CMake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
cmake -S "$here" -B "$here/$dir" -DCMAKE_BUILD_TYPE=Release "$@" > "$here/$dir.configure.log" 2>&1 \
  || { cat "$here/$dir.configure.log"; exit 1; }
cmake --build "$here/$dir" -j2
