#!/usr/bin/env bash
# Sets up, builds, and converts the bundled sample text into an HTML page.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
# Only the converter is built: the tests wait for the test command.
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >"$here/build.configure.log" 2>&1 ||
  { cat "$here/build.configure.log"; exit 1; }
cmake --build "$here/build" -j2 --target quorvel
out=$(mktemp -d)
cp "$here/samples/notes.txt" "$out/"
"$here/build/bin/quorvel" "$out/notes.txt" </dev/null
echo "Converted $here/samples/notes.txt into $out/notes.html:"
iconv -f UTF-16 -t UTF-8 "$out/notes.html"
