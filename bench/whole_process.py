#!/usr/bin/env python3
"""Times the real quorvel program on every corpus, side by side with the
reference commands on the same input, and prints a Markdown table. The dd
reference writes as many bytes as the page, from /dev/zero into the same
folder: the floor of writing the page at all. Then (a) against the floor
program (bench/floor.cc: UTF-8 to UTF-16 LE, one thread) in CPU, wall time and
peak memory, Quorvel on one and on two processors; a 5 KB text by Quorvel and
enscript (mean CPU of --small-runs runs each, the instructions of one run from
valgrind's callgrind, the shared libraries loaded); and the instructions per
input byte on the 4 MB sample, the 5 KB run's count subtracted. Then the
peak memory (GNU time) on (a), on its first tenth and on (a) ten times over
(1 GB, made for the run and deleted after it) and on (b); the system calls
per small file of the tenth of the tree (strace); the time per folder of
chains of 200 and 1,600 nested folders; and whether a text whose path is
longer than 4096 bytes gets its page. Last, the targets, each with its
measured value and "met" or "NOT met".

  whole_process.py --program BUILD/bin/quorvel [--corpus DIR] [--scale F] [--runs N] [--small-runs N]

Each command runs --runs times; the commands of one corpus alternate (in a
rotating order), so that a slow moment of the machine falls on all of them.
Figures are medians. Peak memory in the table is the child's maximum
resident set, taken from wait4, so the timing includes no wrapper process;
it cannot be below this process's own, so the targets take their peaks from
GNU time instead.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scaling import deep_tree  # noqa: E402  (beside this script)

MB = 1 << 20
TIMEOUT = 300  # seconds; a run of Quorvel that takes longer is an error
REF_LIMIT = 20  # seconds; a slower reference is stopped and shown as "> 20 s"

# Settings of each option mode; keys the program reads from quorvel.Ini.
MODES = {
    "default": {},
    "paragraphs": {"Format": "1"},
    "preformatted": {"Preformat": "1"},
    "new window": {"LinksInNewWindow": "1"},
    "lower-case tags": {"UpperCaseTags": "0"},
    "colors": {"Colors": "1"},
    "font": {"DefaultFont": "0", "Font": "Tahoma", "FontSize": "9"},
    "template": {"ConversionMacro": "%BODY%"},
    "template once": {"ConversionMacro": "%BODY%"},
}


def run_once(argv, stdout_path=None, limit=TIMEOUT):
    """Wall seconds, peak resident kilobytes and CPU seconds (user and
    system) of one run; None for the wall seconds when the run was stopped at
    the limit."""
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.PIPE)
        guard = threading.Timer(limit, proc.kill)
        guard.start()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        stopped = not guard.is_alive()
        guard.cancel()
        proc.returncode = os.waitstatus_to_exitcode(status)
        err = proc.stderr.read().decode(errors="replace")
        proc.stderr.close()
    finally:
        if stdout_path:
            out.close()
    cpu = usage.ru_utime + usage.ru_stime
    if stopped:
        return None, usage.ru_maxrss, cpu
    if proc.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({proc.returncode}): {err.strip()}")
    return wall, usage.ru_maxrss, cpu


def remove(path):
    if os.path.isdir(path):
        # rm goes deeper than Python's removal, which recurses once a level.
        subprocess.run(["rm", "-rf", "--", path], check=True)
    elif os.path.exists(path):
        os.unlink(path)


def tree_size(path):
    if os.path.isfile(path):
        return os.path.getsize(path)
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(path) for f in fs)


class Bench:
    def __init__(self, program, corpus, runs, work):
        self.program = program
        self.corpus = corpus
        self.runs = runs
        self.work = work
        self.apps = {}
        self.rows = []

    def app(self, mode):
        """A fresh copy of the program in its own folder, with the mode's
        settings beside it."""
        if mode not in self.apps:
            folder = os.path.join(self.work, "app-" + mode.replace(" ", "-"))
            os.makedirs(folder)
            exe = os.path.join(folder, os.path.basename(self.program))
            shutil.copy2(self.program, exe)
            settings = dict(MODES[mode])
            if mode == "template":
                settings["TemplateFileName"] = os.path.join(self.corpus, "f_template.html")
            elif mode == "template once":
                # The placeholder once: the page is about the size of the frame page.
                once = os.path.join(self.work, "template_once.html")
                with open(once, "w") as f:
                    f.write("<HTML><BODY>\n%BODY%\n</BODY></HTML>\n")
                settings["TemplateFileName"] = once
            with open(os.path.join(folder, "quorvel.Ini"), "w") as f:
                f.write("[Options]\n")
                for key, value in settings.items():
                    f.write(f"{key}={value}\n")
            self.apps[mode] = exe
        return self.apps[mode]

    def case(self, name, source, mode="default", refs=("iconv", "cat", "enscript"), cpus=None):
        """Times quorvel and the references on one input; adds a table row.
        cpus ("0") pins every command of the row to those processors."""
        src = os.path.join(self.corpus, source)
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        is_tree = os.path.isdir(src)
        # A destination ending in "/" takes the pages (a tree: out/<name>/...)
        # and shows no message box.
        q_out = os.path.join(out, os.path.basename(src) if is_tree else
                             os.path.splitext(os.path.basename(src))[0] + ".html")
        commands = {"quorvel": ([self.app(mode), src, out + "/"],
                                None, q_out)}
        ref_out = os.path.join(out, "ref.out")
        if "dd" in refs:
            # One run outside the timing gives the page's size.
            remove(q_out)
            run_once(commands["quorvel"][0])
            page_bytes = tree_size(q_out)
            remove(q_out)
        for ref in refs:
            if ref == "iconv":
                commands[ref] = (["iconv", "-f", "UTF-8", "-t", "UTF-16LE", src], ref_out, ref_out)
            elif ref == "cat":
                commands[ref] = (["cat", src], ref_out, ref_out)
            elif ref == "enscript":
                commands[ref] = (["enscript", "-q", "--language=html", "-o", ref_out, src], None, ref_out)
            elif ref == "txt2html":
                commands[ref] = (["txt2html", "--infile", src, "--outfile", ref_out], None, ref_out)
            elif ref == "dd":
                commands[ref] = (["dd", "if=/dev/zero", "of=" + ref_out, "bs=1M", f"count={page_bytes}",
                                  "iflag=count_bytes", "status=none"], None, ref_out)
            elif ref == "cp":
                # Copying a tree: the floor of making its files at all.
                commands[ref] = (["cp", "-r", src, ref_out], None, ref_out)
        if cpus is not None:
            commands = {n: (["taskset", "-c", cpus] + argv, stdout_path, made)
                        for n, (argv, stdout_path, made) in commands.items()}
        names = list(commands)
        times = {n: [] for n in names}
        peaks = {n: [] for n in names}
        cpus_used = []
        out_size = 0
        for r in range(self.runs):
            order = names[r % len(names):] + names[:r % len(names)]
            for n in order:
                if times[n] and times[n][-1] is None:
                    continue  # stopped at the limit once: not run again
                argv, stdout_path, made = commands[n]
                remove(made)
                wall, peak, cpu = run_once(argv, stdout_path, TIMEOUT if n == "quorvel" else REF_LIMIT)
                if wall is None and n == "quorvel":
                    raise RuntimeError(f"quorvel took more than {TIMEOUT} s on {src}")
                times[n].append(wall)
                peaks[n].append(peak)
                if n == "quorvel":
                    out_size = tree_size(made)
                    cpus_used.append(cpu)
                remove(made)
        files = sum(len(fs) for _, _, fs in os.walk(src)) if is_tree else 1
        row = {"name": name, "mode": mode, "input": tree_size(src), "files": files,
               "output": out_size, "peak": statistics.median(peaks["quorvel"]) * 1024,
               "cpu": statistics.median(cpus_used)}
        for n in names:
            row[n] = None if times[n][-1] is None else statistics.median(times[n])
        self.rows.append(row)
        print(f"  {name} [{mode}]: " + ", ".join(f"{n} {fmt_time(row[n])}" for n in names), file=sys.stderr)
        return row

    def alternate(self, commands, runs):
        """Runs the commands `runs` times each in a rotating order; the wall
        seconds, peak kilobytes and CPU seconds of every run, by name."""
        names = list(commands)
        results = {n: [] for n in names}
        for r in range(runs):
            for n in names[r % len(names):] + names[:r % len(names)]:
                argv, stdout_path, made = commands[n]
                remove(made)
                result = run_once(argv, stdout_path)
                if result[0] is None:
                    raise RuntimeError(f"{argv} took more than {TIMEOUT} s")
                results[n].append(result)
                remove(made)
        return results

    def tree_calls_case(self, folders=10, files=20):
        """The system calls a tree of small files costs per file (strace -f -c),
        converted into a fresh folder: the count for the same folders without
        files is subtracted, so the folders and the program's start are not
        counted. Left out without strace."""
        if not shutil.which("strace"):
            return
        exe = self.app("default")

        def count(n):
            root = os.path.join(self.work, f"calls-{n}")
            for d in range(folders):
                os.makedirs(os.path.join(root, "src", f"d{d}"))
                for f in range(n):
                    with open(os.path.join(root, "src", f"d{d}", f"f{f}.txt"), "w") as out:
                        out.write(f"line one of {d} {f}\nsecond line\n")
            log = os.path.join(root, "strace.txt")
            subprocess.run(["strace", "-f", "-c", "-o", log, exe, "src", "out/"], cwd=root, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            calls = {}
            with open(log) as f:
                for line in f:
                    fields = line.split()
                    if len(fields) >= 5 and fields[3].isdigit():
                        calls[fields[-1]] = int(fields[3])
            remove(root)
            return calls

        empty, full = count(0), count(files)
        n = folders * files
        per = {name: (full.get(name, 0) - empty.get(name, 0)) / n for name in full if name != "total"}
        self.tree_calls = {"files": n, "total": (full["total"] - empty["total"]) / n,
                           "futex": per.get("futex", 0.0),
                           "by call": {k: v for k, v in sorted(per.items(), key=lambda kv: -kv[1]) if v >= 0.05}}

    def floor_case(self, floor, source):
        """The floor program beside Quorvel on one and on two processors, all
        in one loop: the medians of CPU and wall seconds, and the peak bytes."""
        src = os.path.join(self.corpus, source)
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        q_argv = [self.app("default"), src, out + "/"]
        q_out = os.path.join(out, os.path.splitext(os.path.basename(src))[0] + ".html")
        f_out = os.path.join(out, "floor.out")
        commands = {
            "floor": (["taskset", "-c", "0", floor, src, f_out], None, f_out),
            "quorvel, one core": (["taskset", "-c", "0"] + q_argv, None, q_out),
            "quorvel, two cores": (["taskset", "-c", "0,1"] + q_argv, None, q_out),
        }
        results = self.alternate(commands, self.runs)
        # The peak from one more run each under GNU time: the floor's is below
        # what wait4 can see.
        self.floor_rows = {}
        for n, rs in results.items():
            argv, _, made = commands[n]
            remove(made)
            self.floor_rows[n] = {"cpu": statistics.median(c for _, _, c in rs),
                                  "wall": statistics.median(w for w, _, _ in rs),
                                  "peak": own_peak(argv) * 1024}
            remove(made)
        self.floor_input = tree_size(src)
        print("  (a) against the floor: " + ", ".join(
            f"{n} {r['cpu']:.3f} s CPU" for n, r in self.floor_rows.items()), file=sys.stderr)

    def small_case(self, source, runs):
        """Quorvel and enscript on a small text, `runs` times each: the mean
        CPU and wall seconds per run, the instructions of one run (callgrind)
        and the shared libraries the process loads."""
        src = os.path.join(self.corpus, source)
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        q_out = os.path.join(out, os.path.splitext(os.path.basename(src))[0] + ".html")
        e_out = os.path.join(out, "ref.out")
        commands = {"quorvel": ([self.app("default"), src, out + "/"], None, q_out),
                    "enscript": (["enscript", "-q", "--language=html", "-o", e_out, src], None, e_out)}
        results = self.alternate(commands, runs)
        self.small_input = tree_size(src)
        self.small_runs = runs
        self.small_rows = {}
        for n, (argv, _, made) in commands.items():
            rs = results[n]
            self.small_rows[n] = {"cpu": sum(c for _, _, c in rs) / len(rs),
                                  "wall": sum(w for w, _, _ in rs) / len(rs),
                                  "instructions": self.instructions(argv, made),
                                  "libraries": libraries_loaded(argv, made)}
        print("  5 KB: " + ", ".join(f"{n} {r['cpu'] * 1e3:.2f} ms CPU"
                                     for n, r in self.small_rows.items()), file=sys.stderr)

    def instructions(self, argv, made, cpus=None):
        """Instructions one run executes in user space, startup included
        (valgrind's callgrind), on the processors `cpus` ("0,1") when given;
        None without valgrind."""
        if not shutil.which("valgrind"):
            return None
        counts = os.path.join(self.work, "callgrind.out")
        remove(made)
        pin = ["taskset", "-c", cpus] if cpus else []
        subprocess.run(pin + ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + counts, "--"] + argv,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=TIMEOUT)
        remove(made)
        with open(counts) as f:
            total = next(int(line.split()[1]) for line in f if line.startswith(("summary:", "totals:")))
        os.unlink(counts)
        return total

    def per_byte_case(self, floor, sample, small):
        """Instructions per input byte on the sample, with the small text's
        count (what a run costs before the text) taken off: Quorvel on one
        and on two processors, and the floor program."""
        big, little = os.path.join(self.corpus, sample), os.path.join(self.corpus, small)
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        self.per_byte = {}
        self.per_byte_input = tree_size(big)
        programs = {"quorvel, one core": (self.app("default"), "0"),
                    "quorvel, two cores": (self.app("default"), "0,1")}
        if floor:
            programs["floor"] = (floor, "0")
        for n, (program, cpus) in programs.items():
            counts = {}
            for src in (big, little):
                page = os.path.join(out, os.path.splitext(os.path.basename(src))[0] + ".html")
                argv = [program, src, page if program == floor else out + "/"]
                counts[src] = self.instructions(argv, page, cpus)
            if counts[big] is None:
                return
            self.per_byte[n] = (counts[big] - counts[little]) / (tree_size(big) - tree_size(little))
        print("  instructions per byte: " + ", ".join(f"{n} {v:.1f}" for n, v in self.per_byte.items()),
              file=sys.stderr)

    def peak_case(self, scale):
        """Peak memory (GNU time, one run each, on all processors) of the
        program on (a), on its first tenth cut at a line end (10 MB at full
        scale), on (a) ten times over (1 GB) and on (b). The derived texts
        are deleted after their run."""
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        prose = os.path.join(self.corpus, "a_prose.txt")
        cut = os.path.join(self.work, "a_tenth.txt")
        with open(prose, "rb") as f:
            head = f.read(int(10 * MB * scale))
            head += f.readline()  # to the line's end
        with open(cut, "wb") as f:
            f.write(head)
        del head
        tenfold = os.path.join(self.work, "a_tenfold.txt")
        with open(tenfold, "wb") as f:
            for _ in range(10):
                with open(prose, "rb") as g:
                    shutil.copyfileobj(g, f, 16 * MB)
        self.peaks = {}
        for name, src, temporary in (("(a) cut to a tenth", cut, True), ("(a) prose", prose, False),
                                     ("(a) ten times over", tenfold, True),
                                     ("(b) one line", os.path.join(self.corpus, "b_one_line.txt"), False)):
            page = os.path.join(out, os.path.splitext(os.path.basename(src))[0] + ".html")
            remove(page)
            self.peaks[name] = (tree_size(src), own_peak([self.app("default"), src, out + "/"]) * 1024)
            remove(page)
            if temporary:
                os.unlink(src)
        print("  peaks: " + ", ".join(f"{n} {p / MB:.1f} MB" for n, (_, p) in self.peaks.items()),
              file=sys.stderr)

    def syscall_case(self, tree):
        """System calls per small file: strace -f -c on the tree's run less
        one on a single file of it, over the tree's file count."""
        if not shutil.which("strace"):
            return
        src = os.path.join(self.corpus, tree)
        one = next(os.path.join(d, sorted(fs)[0]) for d, _, fs in sorted(os.walk(src)) if fs)
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        tree_calls = system_calls([self.app("default"), src, out + "/"], os.path.join(out, tree))
        one_calls = system_calls([self.app("default"), one, out + "/"],
                                 os.path.join(out, os.path.splitext(os.path.basename(one))[0] + ".html"))
        files = sum(len(fs) for _, _, fs in os.walk(src))
        self.syscalls = {"tree": tree_calls, "one": one_calls, "files": files,
                         "per_file": (tree_calls - one_calls) / files}
        print(f"  system calls: {tree_calls} for {files} files, {one_calls} for one", file=sys.stderr)

    def depth_case(self, depths=(200, 1600)):
        """Chains of nested folders, one small text in each, converted in
        turn --runs times: the median time per folder at each depth."""
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        commands = {}
        for depth in depths:
            root = os.path.join(self.work, f"chain{depth}")
            deep_tree(root, depth)
            commands[depth] = ([self.app("default"), root, out + "/"], None, os.path.join(out, f"chain{depth}"))
        results = self.alternate(commands, self.runs)
        self.depth = {}
        for depth, rs in results.items():
            self.depth[depth] = statistics.median(w for w, _, _ in rs) / depth
            remove(os.path.join(self.work, f"chain{depth}"))
        print("  chains: " + ", ".join(f"depth {d} {t * 1e6:.0f} µs per folder" for d, t in self.depth.items()),
              file=sys.stderr)

    def long_path_case(self):
        """A text whose full path is longer than PATH_MAX (4096 bytes), made
        a folder at a time relative to the one above; whether the run writes
        its page."""
        out = os.path.join(self.work, "out")
        os.makedirs(out, exist_ok=True)
        root = os.path.join(self.work, "long")
        os.mkdir(root)
        names = [f"{i:02d}" + "d" * 198 for i in range(21)]
        fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
        try:
            for name in names:
                os.mkdir(name, dir_fd=fd)
                down = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                os.close(fd)
                fd = down
            text = os.open("x.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
            os.write(text, b"A line of text at the end of a long path.\n")
            os.close(text)
        finally:
            os.close(fd)
        self.long_path = len(os.path.join(root, *names, "x.txt").encode())
        proc = subprocess.run([self.app("default"), root, out + "/"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=TIMEOUT)
        self.long_path_status = proc.returncode, proc.stderr.decode(errors="replace").strip()
        self.long_path_page = None
        try:
            fd = os.open(os.path.join(out, "long"), os.O_RDONLY | os.O_DIRECTORY)
            try:
                for name in names:
                    down = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                    os.close(fd)
                    fd = down
                self.long_path_page = os.stat("x.html", dir_fd=fd).st_size
            finally:
                os.close(fd)
        except FileNotFoundError:
            pass
        remove(root)
        remove(os.path.join(out, "long"))
        print(f"  a path of {self.long_path} bytes: exit {proc.returncode}, page "
              f"{'not written' if self.long_path_page is None else f'of {self.long_path_page} bytes'}",
              file=sys.stderr)


def system_calls(argv, made):
    """The system calls one run makes, all its threads (strace -f -c)."""
    remove(made)
    with tempfile.NamedTemporaryFile("r", prefix="quorvel-strace-") as counts:
        subprocess.run(["strace", "-f", "-c", "-o", counts.name] + argv, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=TIMEOUT)
        total = next(line.split() for line in counts.read().splitlines() if line.endswith(" total"))
    remove(made)
    # % time, seconds, usecs/call, calls, [errors], "total"
    return int(total[3])


def libraries_loaded(argv, made):
    """The names of the shared objects the dynamic loader maps for one run
    (LD_DEBUG=files), itself and the kernel's vDSO not counted."""
    remove(made)
    proc = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          env=dict(os.environ, LD_DEBUG="files"), check=True, timeout=TIMEOUT)
    remove(made)
    names = []
    for line in proc.stderr.decode(errors="replace").splitlines():
        if "generating link map" in line and "file=" in line:
            names.append(os.path.basename(line.split("file=", 1)[1].split()[0]))
    return names


def own_peak(argv, stdout_path=None):
    """Peak resident kilobytes of one run, from GNU time. A child's maximum
    resident set from wait4 starts at this process's own (the kernel keeps
    the larger of the image before and after exec), which is more than a
    small program's."""
    with tempfile.NamedTemporaryFile(prefix="quorvel-peak-") as f:
        out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
        try:
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", f.name] + argv, stdout=out,
                           stderr=subprocess.DEVNULL, check=True, timeout=TIMEOUT)
        finally:
            if stdout_path:
                out.close()
        return int(open(f.name).read().split()[-1])


def check_floor(floor, src, work):
    """The floor program's output against Python's decoder, so that the floor
    is a real conversion. In small pieces: this process's largest resident set
    is the least peak wait4 gives its children."""
    out = os.path.join(work, "floor-check.out")
    subprocess.run([floor, src, out], check=True)
    same = True
    with open(src, encoding="utf-8", errors="replace", newline="") as f, open(out, "rb") as g:
        while same:
            want = f.read(1 << 16).encode("utf-16-le")
            same = g.read(len(want)) == want
            if not want:
                break
    os.unlink(out)
    if not same:
        raise RuntimeError(f"{floor} does not decode {src} as Python does")


def fmt_size(size):
    return f"{size / MB:.0f} MB" if size >= 10 * MB else f"{size / MB:.1f} MB" if size >= MB else \
        f"{size / 1024:.0f} KB"


def fmt_time(t):
    return f"> {REF_LIMIT} s" if t is None else f"{t:.3f} s"


def fmt_ratio(q, ref):
    return f"> {REF_LIMIT} s (< {q / REF_LIMIT:.2f}×)" if ref is None else f"{ref:.3f} s ({q / ref:.2f}×)"


def report(bench):
    lines = []
    lines.append("| Corpus | Mode | Input MB | Quorvel s | CPU s | MB/s | Output MB/s | s/MB vs (a) | "
                 "CPU/MB vs (a) | iconv s (Q÷) | cat s (Q÷) | "
                 "enscript s (Q÷) | txt2html s (Q÷) | dd or cp -r s (Q÷) | Peak MB | Output MB | Peak÷output |")
    lines.append("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    base = next((r for r in bench.rows if r["name"].startswith("(a)") and r["mode"] == "default"), None)
    base_per_mb = base["quorvel"] / (base["input"] / MB) if base else None
    base_cpu_per_mb = base["cpu"] / (base["input"] / MB) if base else None
    for r in bench.rows:
        per_mb = r["quorvel"] / (r["input"] / MB)
        cpu_per_mb = r["cpu"] / (r["input"] / MB)
        cells = [r["name"], r["mode"], f"{r['input'] / MB:.1f}", f"{r['quorvel']:.3f}", f"{r['cpu']:.3f}",
                 f"{r['input'] / MB / r['quorvel']:.0f}", f"{r['output'] / MB / r['quorvel']:.0f}",
                 f"{per_mb / base_per_mb:.2f}" if base_per_mb else "–",
                 f"{cpu_per_mb / base_cpu_per_mb:.2f}" if base_cpu_per_mb else "–"]
        for ref in ("iconv", "cat", "enscript", "txt2html", "dd" if "dd" in r else "cp"):
            cells.append(fmt_ratio(r["quorvel"], r[ref]) if ref in r else "–")
        cells += [f"{r['peak'] / MB:.0f}", f"{r['output'] / MB:.1f}",
                  f"{r['peak'] / r['output']:.2f}" if r["output"] else "–"]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def tree_summary(bench):
    """Per-file overhead of the tree runs over their concatenations."""
    by = {r["name"]: r for r in bench.rows}
    out = []
    for tree, concat in (("(e) tree", "(e) concatenation"), ("(e) tenth of tree", "(e) tenth concatenated")):
        if tree in by and concat in by:
            t, c = by[tree], by[concat]
            out.append(f"- {tree}: {t['files']} files in {t['quorvel']:.3f} s, the concatenation in "
                       f"{c['quorvel']:.3f} s: {t['quorvel'] / c['quorvel']:.2f}×, "
                       f"{(t['quorvel'] - c['quorvel']) / t['files'] * 1e6:.0f} µs per file over it.")
    return "\n".join(out)


def tree_calls_report(bench):
    """The system calls per small file of a tree."""
    calls = getattr(bench, "tree_calls", None)
    if not calls:
        return ""
    each = ", ".join(f"{name} {v:.2f}" for name, v in calls["by call"].items())
    return (f"System calls per small file of a tree ({calls['files']} files in 10 folders, into a fresh folder; "
            f"strace -f -c, the same folders without files subtracted): {calls['total']:.1f}, "
            f"of them {calls['futex']:.1f} futex between the threads ({each}).")


def floor_report(bench):
    """Quorvel against the floor program on (a)."""
    rows = getattr(bench, "floor_rows", None)
    if not rows:
        return ""
    f = rows["floor"]
    lines = [f"(a) prose, {bench.floor_input / MB:.0f} MB, against the floor program (`quorvel_floor`: "
             "UTF-8 to UTF-16 LE in 1 MiB reads, one thread); medians of the same loop.", "",
             "| Command | CPU s (user+sys) | Wall s | Peak MB | CPU ÷ floor | Wall ÷ floor | Peak ÷ floor |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    labels = {"floor": "floor (taskset -c 0)", "quorvel, one core": "Quorvel, one core (taskset -c 0)",
              "quorvel, two cores": "Quorvel, two cores (taskset -c 0,1)"}
    for n, r in rows.items():
        lines.append(f"| {labels[n]} | {r['cpu']:.3f} | {r['wall']:.3f} | {r['peak'] / MB:.0f} | "
                     f"{r['cpu'] / f['cpu']:.2f} | {r['wall'] / f['wall']:.2f} | {r['peak'] / f['peak']:.1f} |")
    return "\n".join(lines)


def small_report(bench):
    """Quorvel against enscript on a small text, and the instructions per
    byte of (a)."""
    rows = getattr(bench, "small_rows", None)
    if not rows:
        return ""
    fmt_count = lambda v: "–" if v is None else f"{v / 1e6:.2f} M"
    lines = [f"A {bench.small_input / 1024:.0f} KB text of prose, {bench.small_runs} runs each, alternating; "
             "CPU and wall time are means per run, instructions those of one run (valgrind callgrind, "
             "startup included), libraries the shared objects the loader maps (LD_DEBUG=files, "
             "the loader itself not counted).", "",
             "| Command | CPU ms per run | Wall ms per run | Instructions | Shared libraries |",
             "|---|---:|---:|---:|---:|"]
    for n, r in rows.items():
        lines.append(f"| {'Quorvel' if n == 'quorvel' else n} | {r['cpu'] * 1e3:.2f} | {r['wall'] * 1e3:.2f} | "
                     f"{fmt_count(r['instructions'])} | {len(r['libraries'])} |")
    q, e = rows["quorvel"], rows["enscript"]
    ratio = lambda a, b: "–" if a is None or not b else f"{a / b:.2f}×"
    lines.append(f"| Quorvel ÷ enscript | {ratio(q['cpu'], e['cpu'])} | {ratio(q['wall'], e['wall'])} | "
                 f"{ratio(q['instructions'], e['instructions'])} | "
                 f"{ratio(len(q['libraries']), len(e['libraries']))} |")
    per_byte = getattr(bench, "per_byte", None)
    if per_byte:
        lines.append("")
        labels = {"quorvel, one core": "Quorvel on one core", "quorvel, two cores": "on two cores",
                  "floor": "the floor program"}
        lines.append(f"Instructions per input byte on the {fmt_size(bench.per_byte_input)} sample of (a) "
                     "(callgrind, less the small text's count): " +
                     ", ".join(f"{labels[n]} {v:.1f}" for n, v in per_byte.items()) + ".")
    return "\n".join(lines)


# The one-core wall time of (a) before this table's targets were set (the
# "(a) prose, one core" row of docs/performance.md), and the size it was for.
PREVIOUS_ONE_CORE = (0.688, 104858075)


def targets(bench):
    """The figures to reach, each with its measured value and whether it is
    met."""
    by = {(r["name"], r["mode"]): r for r in bench.rows}
    a = by.get(("(a) prose", "default"))
    if not a:
        return ""
    out = []

    def line(ok, text):
        out.append(f"- {'met' if ok else 'NOT met'}: {text}")

    floor = getattr(bench, "floor_rows", None)
    if floor:
        f, one, two = floor["floor"], floor["quorvel, one core"], floor["quorvel, two cores"]
        line(one["cpu"] <= 2 * f["cpu"], f"(a) CPU on one core (taskset -c 0): {one['cpu']:.3f} s, "
             f"{one['cpu'] / f['cpu']:.2f} × the floor's {f['cpu']:.3f} s, at most 2 ×")
        line(two["cpu"] <= 2 * f["cpu"], f"(a) CPU on two cores (taskset -c 0,1), all threads: {two['cpu']:.3f} s, "
             f"{two['cpu'] / f['cpu']:.2f} × the floor's, at most 2 ×")
        line(two["wall"] <= 2 * f["wall"], f"(a) wall time on two cores: {two['wall']:.3f} s, "
             f"{two['wall'] / f['wall']:.2f} × the floor's {f['wall']:.3f} s, at most 2 ×")
    per_byte = getattr(bench, "per_byte", None)
    if per_byte:
        q = {n: v for n, v in per_byte.items() if n.startswith("quorvel")}
        line(max(q.values()) <= 8, f"(a) instructions per input byte (callgrind on the {fmt_size(bench.per_byte_input)} "
             "sample, startup taken off): "
             + ", ".join(f"{v:.1f} {n.split(', ')[1]}" for n, v in q.items()) + ", at most 8")
    peaks = getattr(bench, "peaks", {})
    for name in ("(a) cut to a tenth", "(a) prose", "(a) ten times over", "(b) one line"):
        if name in peaks:
            size, peak = peaks[name]
            line(peak <= 40 * MB, f"{name} ({fmt_size(size)}): peak memory {peak / MB:.1f} MB, at most 40 MB")

    cpu_per_out = lambda r: r["cpu"] / (r["output"] / MB)
    for name in ("(b) one line", "(c) short lines", "(d) escapes"):
        r = by.get((name, "default"))
        if r:
            ratio = cpu_per_out(r) / cpu_per_out(a)
            line(ratio <= 1.3, f"{name}: CPU per output MB {cpu_per_out(r) * 1e3:.2f} ms, {ratio:.2f} × that of "
                 f"(a) ({cpu_per_out(a) * 1e3:.2f} ms), at most 1.3 ×")
    cpu_per_in = lambda r: r["cpu"] / (r["input"] / MB)
    modes = sorted((mode for name, mode in by if name == "(a) prose" and mode != "default"),
                   key=lambda m: m != "template once")
    for mode in modes:
        ratio = cpu_per_in(by[("(a) prose", mode)]) / cpu_per_in(a)
        line(ratio <= 1.2, f"(a) {mode}: CPU per input MB {ratio:.2f} × that of (a), at most 1.2 ×")

    small = getattr(bench, "small_rows", None)
    if small:
        q, e = small["quorvel"], small["enscript"]
        line(q["cpu"] <= 0.5 * e["cpu"], f"5 KB text: CPU {q['cpu'] * 1e3:.2f} ms per run, "
             f"{q['cpu'] / e['cpu']:.2f} × enscript's {e['cpu'] * 1e3:.2f} ms, at most 0.5 ×")
        if q["instructions"] is not None:
            line(q["instructions"] <= 5e6, f"startup (the 5 KB run, callgrind): {q['instructions'] / 1e6:.2f} M "
                 "instructions, at most 5 M")
        gui = [n for n in q["libraries"] if n.startswith("libQt")]
        line(not gui, "a command-line run loads no GUI library (LD_DEBUG=files): "
             + (", ".join(gui) if gui else f"{len(q['libraries'])} libraries, no libQt*"))

    calls = getattr(bench, "syscalls", None)
    if calls:
        line(calls["per_file"] <= 9, f"(e) tenth of tree: {calls['per_file']:.1f} system calls per small file "
             f"(strace -f -c: {calls['tree']} for {calls['files']} files less {calls['one']} for one), at most 9")
    t, c = by.get(("(e) tree", "default")), by.get(("(e) concatenation", "default"))
    if t and c:
        ratio = t["quorvel"] / c["quorvel"]
        copy = f"; copying the tree with cp -r takes {t['cp']:.3f} s ({t['quorvel'] / t['cp']:.2f} ×)" if t.get("cp") else ""
        line(ratio <= 2, f"(e) tree: {t['quorvel']:.3f} s, {ratio:.2f} × its concatenation's "
             f"{c['quorvel']:.3f} s, at most 2 ×{copy}")
    depth = getattr(bench, "depth", None)
    if depth:
        (d0, t0), (d1, t1) = min(depth.items()), max(depth.items())
        line(t1 <= 1.25 * t0, f"a chain of folders, one text each: {t0 * 1e6:.0f} µs per folder at depth {d0:,}, "
             f"{t1 * 1e6:.0f} µs at {d1:,}: {t1 / t0:.2f} ×, at most 1.25 ×")
    if hasattr(bench, "long_path"):
        code, err = bench.long_path_status
        written = bench.long_path_page
        line(bool(written), f"a text whose path is {bench.long_path} bytes long (over 4096): "
             + (f"its page is written ({written} bytes)" if written else
                f"no page (exit {code}{': ' + err if err else ''})"))

    one = by.get(("(a) prose, one core", "default"))
    if one:
        before, size = PREVIOUS_ONE_CORE
        before *= one["input"] / size
        line(one["quorvel"] <= before, f"(a) on one core (taskset -c 0): {one['quorvel']:.3f} s wall against "
             f"{before:.3f} s before, {one['quorvel'] / before:.2f} ×, never slower")
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True)
    ap.add_argument("--corpus", default=None, help="corpus folder (generated when not given)")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--small-runs", type=int, default=200, help="runs of each command on the 5 KB text")
    ap.add_argument("--floor", default=None, help="the floor program (default: quorvel_floor beside --program)")
    args = ap.parse_args()
    floor = args.floor or os.path.join(os.path.dirname(os.path.abspath(args.program)), "quorvel_floor")
    if not os.path.exists(floor):
        print(f"no floor program at {floor}: its rows are left out", file=sys.stderr)
        floor = None
    corpus = args.corpus
    if not corpus:
        sys.path.insert(0, here)
        import gen_corpus
        corpus = gen_corpus.generate(
            f"/tmp/quorvel-bench-corpus/v{gen_corpus.VERSION}-s20261215-x{args.scale:g}", 20261215, args.scale)
    with tempfile.TemporaryDirectory(prefix="quorvel-bench-") as work:
        b = Bench(os.path.abspath(args.program), corpus, args.runs, work)
        b.case("(a) prose", "a_prose.txt", refs=("iconv", "cat", "enscript", "dd"))
        b.case("(a) prose, one core", "a_prose.txt", refs=("iconv",), cpus="0")
        b.case("(a) 4 MB sample", "a_sample.txt", refs=("iconv", "cat", "enscript", "txt2html"))
        b.case("(b) one line", "b_one_line.txt")
        b.case("(c) short lines", "c_short_lines.txt")
        b.case("(d) escapes", "d_escapes.txt")
        b.case("(e) tree", "e_tree", refs=("cp",))
        b.case("(e) concatenation", "e_concat.txt")
        b.case("(e) tenth of tree", "e_tree_tenth", refs=())
        b.case("(e) tenth concatenated", "e_concat_tenth.txt", refs=())
        b.tree_calls_case()
        for mode in ("paragraphs", "preformatted", "new window", "lower-case tags", "colors", "font",
                     "template once"):
            b.case("(a) prose", "a_prose.txt", mode, refs=())
        b.case("(b) one line", "b_one_line.txt", "new window", refs=())
        b.case("(f) template ×1000", "f_template_body.txt", "template", refs=())
        if floor:
            check_floor(floor, os.path.join(corpus, "a_sample.txt"), work)
            b.floor_case(floor, "a_prose.txt")
        b.small_case("a_5k.txt", args.small_runs)
        b.per_byte_case(floor, "a_sample.txt", "a_5k.txt")
        b.peak_case(args.scale)
        b.syscall_case("e_tree_tenth")
        b.depth_case()
        b.long_path_case()
        print(f"Runs per command: {args.runs}; medians. Q÷ is Quorvel's time divided by the reference's.\n")
        print(report(b))
        print()
        print(tree_summary(b))
        print()
        print(tree_calls_report(b))
        print()
        print(floor_report(b))
        print()
        print(small_report(b))
        print()
        print("Targets:")
        print(targets(b))
    return 0


if __name__ == "__main__":
    sys.exit(main())
