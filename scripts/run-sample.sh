#!/usr/bin/env bash
# Sets up, builds, and converts the bundled sample text into an HTML page.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" build
out=$(mktemp -d)
cp "$here/samples/notes.txt" "$out/"
"$here/build/bin/quorvel" "$out/notes.txt" </dev/null
echo "Converted $here/samples/notes.txt into $out/notes.html:"
iconv -f UTF-16 -t UTF-8 "$out/notes.html"
