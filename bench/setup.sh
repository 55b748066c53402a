#!/usr/bin/env bash
# Installs the reference commands the whole-process benchmark times Quorvel
# against, from Debian's packages: iconv (libc-bin), cat (coreutils),
# enscript, txt2html, GNU time for peak memory, strace for counting system
# calls and valgrind for counting instructions; with the build's own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh" libc-bin coreutils enscript txt2html time strace valgrind python3
