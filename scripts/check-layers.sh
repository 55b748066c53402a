#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one.
# The layers, lowest first: common, platform, engine, shell, then app and
# registrar (which no other layer may include). Within app/, the views of
# each toolkit (app/qt/, app/win32/) are included by their own files only:
# the window's logic knows no toolkit.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
  case $1 in
    common) echo 0 ;; platform) echo 1 ;; engine) echo 2 ;; shell) echo 3 ;;
    app | registrar) echo 4 ;; *) echo -1 ;;
  esac
}
bad=0
while IFS= read -r file; do
  own=$(rank "${file%%/*}")
  while IFS= read -r included; do
    layer=$(rank "${included%%/*}")
    if [ "$layer" -gt "$own" ]; then
      echo "$file includes $included, a layer above its own" >&2
      bad=1
    fi
    # The window's views: only a view includes its own toolkit's folder.
    for view in app/qt/ app/win32/; do
      if [[ "$included" == "$view"* && "$file" != "$view"* ]]; then
        echo "$file includes $included, a view of a toolkit it is not part of" >&2
        bad=1
      fi
    done
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- common platform engine shell app registrar | grep -E '\.(h|cc)$')
[ "$bad" -eq 0 ] && echo "layers: every include points at its own layer or one below"
exit "$bad"
