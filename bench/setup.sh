#!/usr/bin/env bash
# Installs the reference commands the whole-process benchmark times Quorvel
# against, from Debian's packages: iconv (libc-bin), cat (coreutils),
# enscript, txt2html, and GNU time for peak memory.
set -euo pipefail
packages=(libc-bin coreutils enscript txt2html time python3)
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
