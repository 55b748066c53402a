#!/usr/bin/env python3
"""Writes the benchmark corpora into a cache folder, the same bytes for the
same seed on every machine. Nothing is downloaded.

  gen_corpus.py [--out DIR] [--seed N] [--scale F]

--scale shrinks every corpus (0.01 gives a quick smoke run). A corpus already
present with a matching stamp is not written again.
"""

import argparse
import json
import os
import random
import shutil
import sys

VERSION = 3

SCHEMES = ["http://", "https://", "ftp://", "gopher://", "telnet://",
           "wais://", "nntp://", "mailto:", "file://"]

WORDS = ("the of and to in is that for it as was with be by on not he this "
         "are or his from at which but have an they you were her all she "
         "there would their we him been has when who will more no if out so "
         "said what up its about into than them can only other new some "
         "could time these two may then do first any my now such like our "
         "over man me even most made after also did many before must through "
         "back years where much your way well down should because each just "
         "those people how too little state good very make world still own "
         "see men work long get here between both life being under never day "
         "same another know while last might us great old year off come since "
         "against go came right used take three").split()

# Non-ASCII words: two-, three- and four-byte UTF-8 (the last becomes a
# surrogate pair in UTF-16).
FOREIGN = ["café", "naïve", "Straße", "über", "façade", "smörgåsbord",
           "Ελληνικά", "русский", "日本語", "中文", "한국어", "emoji😀",
           "€uro", "señor", "œuvre", "Ærø", "𝔘𝔫𝔦𝔠𝔬𝔡𝔢"]


def address(rng, scheme=None):
    scheme = scheme or rng.choice(SCHEMES)
    n = rng.randrange(100000)
    if scheme == "mailto:":
        return f"mailto:user{n}@example.org"
    if scheme == "file://":
        return f"file:///home/user/docs/file{n}.txt"
    host = rng.choice(["example.org", "www.example.com", "host.example.net"])
    tail = rng.choice(["", f"/page{n}.html", f"/a/b/c?id={n}&x=y",
                       f"/p/{n}#top", f"/search?q=\"{n}\""])
    return f"{scheme}{host}{tail}"


def prose_line(rng):
    """A line of prose: words, sometimes a foreign word, an address, or a run
    of spaces."""
    parts = rng.choices(WORDS, k=rng.randrange(4, 16))
    roll = rng.random()
    if roll < 0.30:
        parts.insert(rng.randrange(len(parts) + 1), address(rng))
    if rng.random() < 0.25:
        parts.insert(rng.randrange(len(parts) + 1), rng.choice(FOREIGN))
    line = " ".join(parts)
    if rng.random() < 0.15:
        cut = rng.randrange(len(line) + 1)
        line = line[:cut] + " " * rng.randrange(2, 9) + line[cut:]
    if rng.random() < 0.05:
        line = "    " + line
    return line


def write_prose(path, rng, size):
    """Corpus (a): paragraphs of prose separated by blank lines."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        written = 0
        while written < size:
            lines = [prose_line(rng) for _ in range(rng.randrange(1, 9))]
            chunk = "\n".join(lines) + "\n\n"
            f.write(chunk)
            written += len(chunk.encode("utf-8"))


def write_one_line(path, rng, size, links):
    """Corpus (b): one line, no break, holding `links` addresses."""
    gap = max(1, size // links)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        written = 0
        for k in range(links):
            filler = []
            length = 0
            while length < gap - 60:
                w = rng.choice(WORDS)
                filler.append(w)
                length += len(w) + 1
            piece = " ".join(filler) + " " + address(rng, SCHEMES[k % len(SCHEMES)]) + " "
            f.write(piece)
            written += len(piece)


def write_short_lines(path, rng, count):
    """Corpus (c): millions of short lines, some blank, a few addresses."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        batch = []
        for k in range(count):
            roll = rng.random()
            if roll < 0.10:
                batch.append("")
            elif roll < 0.12:
                batch.append(address(rng))
            elif roll < 0.14:
                batch.append("a  b")
            else:
                batch.append(" ".join(rng.choices(WORDS, k=rng.randrange(1, 4))))
            if len(batch) == 100000:
                f.write("\n".join(batch) + "\n")
                batch = []
        if batch:
            f.write("\n".join(batch) + "\n")


def write_escapes(path, rng, size):
    """Corpus (d): text with runs of thousands of "<", "&" and quotes."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        written = 0
        while written < size:
            run_char = rng.choice(['<', '&', '"', '>', '<&"'])
            run = run_char * (rng.randrange(1000, 5000) // len(run_char))
            text = " ".join(rng.choices(WORDS, k=rng.randrange(5, 60)))
            sep = "\n" if rng.random() < 0.5 else " "
            chunk = text + sep + run + sep
            f.write(chunk)
            written += len(chunk)
        f.write("\n")


def write_tree(root, concat_path, rng, folders, files_per_folder):
    """Corpus (e): a tree of small files, and the concatenation of them all
    in the order of their names."""
    os.makedirs(root)
    with open(concat_path, "w", encoding="utf-8", newline="\n") as concat:
        for d in range(folders):
            folder = os.path.join(root, f"d{d:03d}")
            os.makedirs(folder)
            for k in range(files_per_folder):
                lines = [prose_line(rng) for _ in range(rng.randrange(5, 40))]
                text = "\n".join(lines) + "\n"
                with open(os.path.join(folder, f"f{k:04d}.txt"), "w",
                          encoding="utf-8", newline="\n") as f:
                    f.write(text)
                concat.write(text)


def write_template(path, placeholder, count):
    """A template holding the placeholder `count` times between HTML lines."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("<HTML><BODY>\n")
        for k in range(count):
            f.write(f"<H2>Part {k}</H2>\n{placeholder}\n<HR>\n")
        f.write("</BODY></HTML>\n")


def generate(out, seed, scale):
    stamp_path = os.path.join(out, "stamp.json")
    stamp = {"version": VERSION, "seed": seed, "scale": scale}
    if os.path.exists(stamp_path):
        with open(stamp_path) as f:
            if json.load(f) == stamp:
                return out
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(out)
    mb = 1 << 20
    rng = random.Random(seed)
    write_prose(os.path.join(out, "a_prose.txt"), rng, int(100 * mb * scale))
    write_one_line(os.path.join(out, "b_one_line.txt"), rng, int(50 * mb * scale),
                   max(1, int(100000 * scale)))
    write_short_lines(os.path.join(out, "c_short_lines.txt"), rng, int(3000000 * scale))
    write_escapes(os.path.join(out, "d_escapes.txt"), rng, int(50 * mb * scale))
    folders = max(1, int(100 * scale ** 0.5))
    per_folder = max(1, int(10000 * scale) // folders)
    write_tree(os.path.join(out, "e_tree"), os.path.join(out, "e_concat.txt"), rng,
               folders, per_folder)
    # A tenth of the tree: the cost per file must not grow with the count.
    write_tree(os.path.join(out, "e_tree_tenth"), os.path.join(out, "e_concat_tenth.txt"), rng,
               max(1, folders // 10), per_folder)
    # The template's body: the first 100 KB of the prose, cut at a line end.
    with open(os.path.join(out, "a_prose.txt"), "rb") as f:
        head = f.read(max(4096, int(100 * 1024 * scale)))
    with open(os.path.join(out, "f_template_body.txt"), "wb") as f:
        f.write(head[:head.rfind(b"\n") + 1])
    write_template(os.path.join(out, "f_template.html"), "%BODY%", 1000)
    # A sample of the prose for the slowest reference.
    with open(os.path.join(out, "a_prose.txt"), "rb") as f:
        head = f.read(max(4096, int(4 * mb * scale)))
    with open(os.path.join(out, "a_sample.txt"), "wb") as f:
        f.write(head[:head.rfind(b"\n") + 1])
    # A small text of prose at every scale: what a run costs before the text.
    with open(os.path.join(out, "a_prose.txt"), "rb") as f:
        head = f.read(5 * 1024)
    with open(os.path.join(out, "a_5k.txt"), "wb") as f:
        f.write(head[:head.rfind(b"\n") + 1])
    with open(stamp_path, "w") as f:
        json.dump(stamp, f)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=None)
    ap.add_argument("--seed", type=int, default=20261215)
    ap.add_argument("--scale", type=float, default=1.0)
    args = ap.parse_args()
    out = args.out or f"/tmp/quorvel-bench-corpus/v{VERSION}-s{args.seed}-x{args.scale:g}"
    print(generate(out, args.seed, args.scale))
    return 0


if __name__ == "__main__":
    sys.exit(main())
