#!/usr/bin/env bash
# Fails on a C++ file that clang-format, with the repository's .clang-format,
# would change, and names it; `clang-format -i FILE` puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(git ls-files '*.cc' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: clang-format would change these files (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: every C++ file is as clang-format writes it"
