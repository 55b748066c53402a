#!/usr/bin/env python3
"""Shows that the real quorvel program runs in time linear in its input on the
shapes that could grow faster than their input: one line of addresses of several schemes
with no space between them, the same with all nine schemes, and a deep chain of folders.

  scaling.py --program BUILD/bin/quorvel [--runs N]

Each size is converted --runs times (median). For each shape it prints the
time per unit at every size and a met/NOT met line: linear when the time per
unit at the largest size is within 2 x the time per unit at the smallest.
For the address lines it also prints the page's size against the input's
(for the nine schemes with the peak memory, and a met/NOT met line: at most
10 x); for the tree the number of system calls per folder (strace), which
tells the program's own work from the system's walking of ever longer paths.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from gen_corpus import SCHEMES

# The most page bytes per input byte the nine-scheme chain may give; past
# 100 the larger sizes are not tried (a page of gigabytes).
CHAIN_PAGE_LIMIT = 10
CHAIN_GIVE_UP = 100


def run(argv, cwd):
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def install(program, folder):
    """The program in a folder of its own, with first-run settings."""
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, "quorvel")
    shutil.copy2(program, copy)
    with open(os.path.join(folder, "quorvel.Ini"), "w") as f:
        f.write("[Options]\n")
    return copy


def run_peak(argv, cwd):
    """The time of one run and its peak resident memory in bytes (wait4)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), argv)
    return elapsed, usage.ru_maxrss * 1024


def scheme_chain(size):
    """One address of each of the nine schemes, back to back, no space
    anywhere, repeated: each scheme's text is inside the others' addresses."""
    unit = "".join(scheme + letter for scheme, letter in zip(SCHEMES, "abcdefghi"))
    return (unit * (size // len(unit) + 1))[:size] + "\n"


def address_line(size):
    """Addresses of two schemes and more, back to back, no space anywhere."""
    unit = "http://a.example.org/x" "https://b.example.org/y" "mailto:c@example.org"
    return (unit * (size // len(unit) + 1))[:size] + "\n"


def system_calls(argv, cwd):
    """The number of system calls argv makes, or None without strace."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as out:
        subprocess.run(["strace", "-c", "-f", "-o", out.name] + argv, cwd=cwd, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        for line in out.read().splitlines():
            fields = line.split()
            if fields and fields[-1] == "total":
                return int(fields[3] if len(fields) >= 5 else fields[2])
    return None


def deep_tree(root, depth):
    os.mkdir(root)
    level = root
    for _ in range(depth):
        level = os.path.join(level, "d")
        os.mkdir(level)
        with open(os.path.join(level, "x.txt"), "w") as f:
            f.write("x\n")


def verdict(name, per_unit):
    first, last = per_unit[0], per_unit[-1]
    ok = last <= 2 * first
    print(f"{'met' if ok else 'NOT met'}: {name} is linear (time per unit {last / first:.2f} x the smallest size's)")
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    ok = True
    work = tempfile.mkdtemp(prefix="quorvel-scaling-")
    try:
        quorvel = install(os.path.abspath(args.program), os.path.join(work, "app"))

        print("One line of addresses of several schemes, no spaces")
        print(f"{'input':>8} {'time':>9} {'ms per MB':>10} {'page / input':>13}")
        per_mb = []
        for mb in (1, 2, 4, 8):
            src = os.path.join(work, f"line{mb}.txt")
            with open(src, "w") as f:
                f.write(address_line(mb << 20))
            t = statistics.median(run([quorvel, src], work) for _ in range(args.runs))
            page = os.path.getsize(src[:-4] + ".html")
            per_mb.append(t / mb)
            print(f"{mb:>6} MB {t:>8.3f}s {1000 * t / mb:>10.1f} {page / os.path.getsize(src):>12.1f}x")
        ok &= verdict("the address line", per_mb)

        print()
        print("One line of addresses of all nine schemes, back to back, no spaces")
        print(f"{'input':>8} {'time':>9} {'ms per MB':>10} {'peak MB':>8} {'page bytes per input byte':>26}")
        per_mb, ratios = [], []
        for mb in (1, 2, 4, 8):
            src = os.path.join(work, f"chain{mb}.txt")
            with open(src, "w") as f:
                f.write(scheme_chain(mb << 20))
            runs = [run_peak([quorvel, src], work) for _ in range(args.runs)]
            t = statistics.median(r[0] for r in runs)
            peak = max(r[1] for r in runs)
            page = os.path.getsize(src[:-4] + ".html")
            os.remove(src[:-4] + ".html")
            per_mb.append(t / mb)
            ratios.append(page / os.path.getsize(src))
            print(f"{mb:>6} MB {t:>8.3f}s {1000 * t / mb:>10.1f} {peak / (1 << 20):>8.0f} {ratios[-1]:>26.2f}")
            if ratios[-1] > CHAIN_GIVE_UP:
                print(f"(the page is over {CHAIN_GIVE_UP} x its input: larger sizes not tried)")
                break
        if len(per_mb) > 1:
            ok &= verdict("the nine-scheme line", per_mb)
        bounded = max(ratios) <= CHAIN_PAGE_LIMIT
        print(f"{'met' if bounded else 'NOT met'}: the nine-scheme line's page is at most {CHAIN_PAGE_LIMIT} x "
              f"its input ({max(ratios):.2f} page bytes per input byte)")
        ok &= bounded

        print()
        print("A chain of folders, one file in each, converted in place")
        print(f"{'depth':>8} {'time':>9} {'us per folder':>14} {'calls per folder':>17}")
        per_folder, calls_per_folder = [], []
        for depth in (200, 400, 800, 1600):
            root = os.path.join(work, f"tree{depth}")
            deep_tree(root, depth)
            times = []
            for _ in range(args.runs):
                times.append(run([quorvel, root], work))
            t = statistics.median(times)
            per_folder.append(t / depth)
            calls = system_calls([quorvel, root], work)
            shown = "-" if calls is None else f"{calls / depth:.1f}"
            if calls is not None:
                calls_per_folder.append(calls / depth)
            print(f"{depth:>8} {t:>8.3f}s {1e6 * t / depth:>14.0f} {shown:>17}")
            subprocess.run(["rm", "-rf", root], check=True)
        if calls_per_folder:
            ok &= verdict("the deep tree's system calls", calls_per_folder)
        # Each file is reached from its open folder, so a deeper tree costs no more per folder.
        ok &= verdict("the deep tree's time", per_folder)
    finally:
        # Deeper than Python's own removal can go.
        subprocess.run(["rm", "-rf", work], check=False)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
