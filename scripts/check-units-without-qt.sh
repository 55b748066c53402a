#!/usr/bin/env bash
# Fails when a program that runs unit tests in the build folder given needs
# a Qt library. The build without Qt leaves its unit tests to the release
# build on that ground: they are the same programs there.
# Usage: check-units-without-qt.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
mapfile -t programs < <(ctest --test-dir "$build" -L unit --show-only=json-v1 | python3 -c '
import json, sys
print("\n".join(sorted({test["command"][0] for test in json.load(sys.stdin)["tests"] if test.get("command")})))')
[ ${#programs[@]} -gt 0 ] || { echo "units: no unit tests in $build" >&2; exit 1; }
bad=0
for program in "${programs[@]}"; do
  if readelf -d "$program" | grep -q 'NEEDED.*libQt'; then
    echo "units: $program runs unit tests and needs Qt: $(readelf -d "$program" | grep -o 'libQt[^]]*' | tr '\n' ' ')" >&2
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "units: none of the ${#programs[@]} programs of the unit tests needs Qt"
exit "$bad"
