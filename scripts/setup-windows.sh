#!/usr/bin/env bash
# Installs what cross-building Quorvel for Windows and running its tests
# needs, from Debian's packages: the MinGW-w64 compilers (the -posix thread
# model, for std::thread and std::mutex), their binutils (windres), the
# GoogleTest sources to cross-build, and Wine to run the programs.
set -euo pipefail
packages=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
