#!/usr/bin/env bash
# Runs clang-tidy (16: 14 stops on the C++20 library), with the
# repository's .clang-tidy, over the programs'
# sources that the build folder compiles (its compile_commands.json), two
# at a time; fails on any finding and shows it.
# Usage: check-tidy.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }
mapfile -t files < <(python3 - "$build/compile_commands.json" "$here" <<'PY'
import json, os, sys
commands, root = sys.argv[1], sys.argv[2] + "/"
layers = ("common/", "platform/", "engine/", "shell/", "app/", "registrar/")
seen = set()
for entry in json.load(open(commands)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = path[len(root):] if path.startswith(root) else ""
    if rel.startswith(layers) and rel.endswith(".cc") and rel not in seen:
        seen.add(rel)
        print(path)
PY
)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" | xargs -P2 -n4 clang-tidy-16 -p "$build" --quiet >"$log" 2>/dev/null || status=$?
if [ "$status" -ne 0 ] || grep -q "warning:\|error:" "$log"; then
  grep -A3 "warning:\|error:" "$log" >&2 || cat "$log" >&2
  echo "tidy: clang-tidy found the above in ${#files[@]} files" >&2
  exit 1
fi
echo "tidy: clang-tidy finds nothing in ${#files[@]} files"
