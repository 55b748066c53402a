#!/usr/bin/env bash
# Checks the installed layout of a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr: staged with DESTDIR, then as the Debian package
# that cpack makes, which lintian must pass without an error or a warning.
# A build configured for another prefix must get no package. As root, the
# package is also installed, a file is converted with the installed program,
# and the package is removed again.
# Usage: test-package.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test-package: $*" >&2
  exit 1
}

doc=usr/share/doc/quorvel
files=(usr/bin/quorvel usr/bin/verbsmith $doc/quorvel.htm $doc/copyright $doc/changelog.gz
  usr/share/man/man1/quorvel.1.gz usr/share/man/man1/verbsmith.1.gz usr/share/bash-completion/completions/quorvel)
DESTDIR="$work/stage" cmake --install "$build" >/dev/null
# The toolkit module, in the libraries' folder of the build's install dirs.
module=$(cd "$work/stage" && find usr/lib -name quorvel-qt.so)
[[ -n $module && $module != *$'\n'* ]] || fail "the install puts not one toolkit module under usr/lib: $module"
files+=("$module")
for f in "${files[@]}"; do [ -f "$work/stage/$f" ] || fail "the install puts no $f"; done
# The staged converter opens the module where the install put it, at its
# first box: an error box offscreen, which nobody answers, so the run is
# ended once the loader has started the module.
opened="calling init: $work/stage/$module"
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
  "$work/stage/usr/bin/quorvel" missing.txt </dev/null >/dev/null 2>"$work/box.log") &
box=$!
for _ in $(seq 100); do grep -qF "$opened" "$work/box.log" && break; sleep 0.1; done
kill "$box" 2>/dev/null || true
wait "$box" 2>/dev/null || true
grep -qF "$opened" "$work/box.log" ||
  fail "the staged quorvel did not open its toolkit module: $(grep -v '^ *[0-9]*:' "$work/box.log")"
echo "test-package: the staged quorvel opens $module for its boxes"

rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(echo "$build"/quorvel_*_*.deb)
[ -f "$deb" ] || fail "cpack made no package"
listed=$(dpkg-deb -c "$deb")
for f in "${files[@]}"; do grep -q " ./$f\$" <<<"$listed" || fail "$(basename "$deb") holds no $f"; done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not name its Qt dependency"
echo "test-package: $(basename "$deb") holds ${files[*]}"
version=$(dpkg-deb -f "$deb" Version)
top=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$doc/changelog.gz" | gzip -dc | head -n 1)
[[ $top == "quorvel ($version) "* ]] || fail "the changelog's newest entry is not version $version: $top"

command -v lintian >/dev/null || fail "lintian is missing: run scripts/setup.sh"
# Lintian warns on stderr that it runs as root; its findings go to stdout.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err"; then
  cat "$work/lintian.log" "$work/lintian.err" >&2
  fail "lintian found errors or warnings in $(basename "$deb")"
fi
echo "test-package: lintian passes $(basename "$deb")"

# A build for another prefix (configured only: cpack refuses before it
# installs anything) gets a clear refusal and no package.
plain="$work/plain"
cmake -S "$here" -B "$plain" -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=OFF >"$work/plain.log" 2>&1 ||
  fail "configuring a plain build failed: $(cat "$work/plain.log")"
if (cd "$plain" && cpack -G DEB >"$work/refusal.log" 2>&1); then
  fail "cpack made a package of a build for /usr/local: $(cat "$work/refusal.log")"
fi
refusal=$(tr -s '[:space:]' ' ' <"$work/refusal.log")
[[ $refusal == *"configured for CMAKE_INSTALL_PREFIX=/usr/local"*"configure the build with -DCMAKE_INSTALL_PREFIX=/usr,"* ]] ||
  fail "cpack's refusal of a build for /usr/local does not say why: $(cat "$work/refusal.log")"
! compgen -G "$plain/*.deb" >/dev/null || fail "cpack left a package of a build for /usr/local"
echo "test-package: cpack refuses a build for /usr/local"

if [ "$(id -u)" -ne 0 ] || dpkg-query -W quorvel >/dev/null 2>&1; then
  echo "test-package: not installing the package (needs root, and no quorvel installed already)"
  exit 0
fi
trap 'dpkg -r quorvel >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -i "$deb" >/dev/null
mkdir -p "$work/home"
cp "$here/samples/notes.txt" "$work/home/"
(cd "$work/home" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/home" quorvel notes.txt </dev/null)
[ -f "$work/home/notes.html" ] || fail "the installed quorvel wrote no page"
echo "test-package: the installed quorvel converted a file"
# An installed program keeps its settings in the user's configuration folder.
help=$(env -u XDG_CONFIG_HOME HOME="$work/home" quorvel --help)
grep -q "Settings: $work/home/.config/quorvel/quorvel.Ini" <<<"$help" || fail "quorvel --help said: $help"
grep -q "/usr/share/doc/quorvel/quorvel.htm" <<<"$help" || fail "the installed help page is not found: $help"
man -P cat quorvel 2>/dev/null | grep -q "quorvel.Ini" || fail "man quorvel shows no page naming quorvel.Ini"
dpkg -r quorvel >/dev/null
[ ! -e /usr/bin/quorvel ] || fail "removing the package left /usr/bin/quorvel"
[ ! -e "/$module" ] || fail "removing the package left /$module"
