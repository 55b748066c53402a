#!/usr/bin/env bash
# Installs what building and testing Quorvel needs, from Debian's packages,
# and any further packages named as arguments.
set -euo pipefail
# clang 16 and its runtimes (libFuzzer, the sanitizers) build the fuzz targets.
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev desktop-file-utils
  clang-16 libclang-rt-16-dev "$@")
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
