#!/usr/bin/env python3
"""Converts a tree of real texts with the built quorvel, as a user would, and
reads every page with an HTML parser, as a browser does.

  read_pages.py --program BUILD/bin/quorvel [--page-encoding UTF-8] [--keep]

The tree: the licence texts of /usr/share/common-licenses, the copyright
files of a few packages that every Debian 12 system has, the texts beside
this script, a made-up text of random pieces, and the samples. Each page is
checked against this script's own reading of its text file:

- every link shows its own address, and each line holds exactly the links
  that the addresses of its text give, in order;
- no link holds another, and the parser meets no broken markup;
- every line shows (white space collapsed as a browser collapses it, NBSP
  read as a space) as its text with tabs at stops of 8, its leading spaces
  kept and control characters as spaces;
- no control character anywhere in the page.

Each tree is converted with the first-run settings and again with lower-case
tags and links in a new window; --page-encoding adds that setting to both
and expects its byte-order mark. Exits 1, naming each fault, when a page
fails.
"""

import argparse
import codecs
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

try:
    import html5lib
except ImportError:
    html5lib = None

HERE = os.path.dirname(os.path.abspath(__file__))

SCHEMES = ["http://", "https://", "ftp://", "gopher://", "telnet://", "wais://", "nntp://", "mailto:", "file://"]

# Characters a page must never hold: they are invalid in HTML, and a browser
# draws a box for them.
CONTROLS = frozenset(chr(c) for c in [*range(0x01, 0x09), 0x0B, 0x0C, *range(0x0E, 0x20), 0x7F])

# The copyright files of packages that a Debian 12 system cannot be without.
PACKAGES = ["base-files", "bash", "coreutils", "dpkg", "apt", "libc6", "tar", "gzip", "grep", "sed", "findutils",
            "util-linux", "hostname", "debianutils", "diffutils", "mawk", "perl-base", "login"]
MIN_LICENCES = 10
MIN_COPYRIGHTS = 8

MODES = [
    ("first-run settings", {}),
    ("lower-case tags, links in a new window", {"UpperCaseTags": "0", "LinksInNewWindow": "1"}),
]

BOMS = {"UTF-16": b"\xff\xfe", "UTF-8": b"\xef\xbb\xbf"}

MAX_SHOWN = 6  # faults shown per kind; the count says how many there were
MAX_TEXT = 100  # characters shown of a line or a link


# --- The text as its file holds it -----------------------------------------


def _cp1252_byte(err):
    """A byte that begins no valid UTF-8 sequence reads as its Windows-1252
    character (the five unassigned ones as the code of the byte)."""
    b = err.object[err.start:err.start + 1]
    try:
        return b.decode("cp1252"), err.start + 1
    except UnicodeDecodeError:
        return chr(b[0]), err.start + 1


codecs.register_error("cp1252-byte", _cp1252_byte)


def text_lines(data):
    """The lines of a text file: by its byte-order mark, else UTF-8 with
    stray bytes as Windows-1252; NUL as a space; lines end at CR LF, CR or
    LF, and a break at the very end adds no line."""
    if data.startswith(BOMS["UTF-8"]):
        text = data[3:].decode("utf-8")
    elif data.startswith(b"\xff\xfe"):
        text = data[2:].decode("utf-16-le")
    elif data.startswith(b"\xfe\xff"):
        text = data[2:].decode("utf-16-be")
    else:
        text = data.decode("utf-8", "cp1252-byte")
    lines = re.split("\r\n|\r|\n", text.replace("\0", " "))
    if lines[-1] == "":
        lines.pop()
    return lines


def expected_line(line):
    """What a reader is to see of a line: control characters as spaces, each
    tab as the spaces up to the next column that is a multiple of 8."""
    return "".join(" " if c in CONTROLS else c for c in line).expandtabs(8)


ESCAPES = {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}
UNESCAPES = {v: k for k, v in ESCAPES.items()}


def escape(s):
    return re.sub('[&<>"]', lambda m: ESCAPES[m.group()], s)


def unescape(s):
    """Only the four escapes the page makes, each whole: what is left of a
    cut one would read as its own characters."""
    return re.sub("&(amp|lt|gt|quot);", lambda m: UNESCAPES[m.group()], s)


def _address_end(e, start, taken):
    """Where the address starting at start ends in the escaped line e: at a
    character below 33, "<", ">", a double quote, an escaped one of these,
    the start of a link already made, or the end."""
    stops = [s for s, _ in taken if s > start]
    limit = min(stops, default=len(e))
    i = start
    while i < limit:
        c = e[i]
        if ord(c) < 33 or c in '<>"' or e.startswith(("&lt;", "&gt;", "&quot;"), i):
            break
        i += 1
    return i


def _trimmed(e, start, end, scheme):
    """end, less the punctuation that closes a sentence rather than the
    address."""
    while end - start > len(scheme):
        c = e[end - 1]
        address = e[start:end]
        if c in ".,:!?'*_~" or (c == ";" and not address.endswith("&amp;")) or \
                (c == ")" and address.count(")") > address.count("(")):
            end -= 1
        else:
            break
    return end


def expected_links(line):
    """The addresses of a line, in their order: each scheme in turn finds its
    text in the escaped line, outside the addresses found before, and the
    address runs from there to its end, trimmed."""
    e = escape(expected_line(line))
    taken = []  # (start, end) of each address in e
    for scheme in SCHEMES:
        at = 0
        while (p := e.find(scheme, at)) >= 0:
            inside = next((t for t in taken if t[0] <= p < t[1]), None)
            if inside:
                at = inside[1]
                continue
            if any(p < s < p + len(scheme) for s, _ in taken):
                at = p + 1
                continue
            end = _trimmed(e, p, _address_end(e, p, taken), scheme)
            taken.append((p, end))
            at = end
    return [unescape(e[s:t]) for s, t in sorted(taken)]


# --- The page as a browser reads it ----------------------------------------


@dataclass
class ShownLine:
    """One line of a page as a browser lays it out: its text and its links."""
    text: str = ""
    links: list = field(default_factory=list)  # (href, text)


BLOCKS = {"h1", "h2", "h3", "h4", "h5", "h6", "p", "pre", "div", "body"}


HEADINGS = {"h1", "h2", "h3", "h4", "h5", "h6"}


class PageReader:
    """Walks a parsed page's body and cuts it into the lines a browser shows:
    a line ends at a <br> (even an empty one) and at the edge of a block
    (there only when it holds something). A heading is a line even when
    empty: it stands for the text's first line."""

    def __init__(self):
        self.lines, self.current, self.nested = [], ShownLine(), []

    def finish(self, keep):
        line = self.current
        line.text = collapse(line.text)
        if keep or line.text or line.links:
            self.lines.append(line)
        self.current = ShownLine()

    def walk(self, el, in_link=None):
        tag = el.tag if isinstance(el.tag, str) else ""
        if tag in BLOCKS:
            self.finish(False)
        if tag == "br":
            self.finish(True)
        if tag == "a":
            if in_link is not None:
                self.nested.append((in_link.get("href"), el.get("href")))
            self.current.links.append((el.get("href"), "".join(el.itertext())))
            in_link = el
        self.current.text += el.text or ""
        for child in el:
            self.walk(child, in_link)
            self.current.text += child.tail or ""
        if tag in BLOCKS:
            self.finish(tag in HEADINGS)


def collapse(text):
    """White space as a browser collapses it in normal flow: runs of spaces,
    tabs and line feeds become one space, none at the line's start or end;
    then a no-break space reads as a space."""
    return re.sub("[ \t\n]+", " ", text).strip(" ").replace("\u00a0", " ")


def decode_page(data, encoding):
    """The page's characters, by its byte-order mark, which must be the
    encoding's."""
    for name, bom in BOMS.items():
        if data.startswith(bom):
            if name != encoding:
                raise ValueError(f"the page is in {name}, not {encoding}")
            return data[len(bom):].decode("utf-16-le" if name == "UTF-16" else "utf-8")
    raise ValueError(f"the page has no byte-order mark (first bytes {data[:4]!r})")


def read_page(page_text):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
    doc = parser.parse(page_text)
    errors = [(pos, code) for pos, code, _ in parser.errors if code != "expected-doctype-but-got-start-tag"]
    reader = PageReader()
    reader.walk(doc.find("body"))
    reader.finish(False)
    return reader, errors


# --- Checks ----------------------------------------------------------------


def short(value):
    """repr of a text or a list of texts, each cut to MAX_TEXT characters."""
    if isinstance(value, list):
        return "[" + ", ".join(short(v) for v in value) + "]"
    return repr(value) if len(value) <= MAX_TEXT else repr(value[:MAX_TEXT]) + f"... ({len(value)} characters)"


class Faults:
    """The faults found, by kind, each with the page and line it is on."""

    def __init__(self):
        self.by_kind = {}

    def add(self, kind, where, what):
        self.by_kind.setdefault(kind, []).append(f"{where}: {what}")

    def report(self):
        for kind, items in self.by_kind.items():
            print(f"FAIL {kind}: {len(items)}")
            for item in items[:MAX_SHOWN]:
                print(f"    {item}")
            if len(items) > MAX_SHOWN:
                print(f"    ... and {len(items) - MAX_SHOWN} more")
        return not self.by_kind


def nested_links(page_text):
    """The page lines on which a link opens inside another one, read from the
    page's source (the parser closes the outer link there, so its tree never
    shows the nesting)."""
    depth, found = 0, []
    for m in re.finditer(r"<a\s+href=|</a>", page_text, re.IGNORECASE):
        if m.group().lower() == "</a>":
            depth = max(0, depth - 1)
        else:
            if depth:
                found.append(page_text.count("\n", 0, m.start()) + 1)
            depth += 1
    return sorted(set(found))


def line_fault_kind(raw, want, shown):
    if "\t" in raw:
        return "tab columns"
    if len(want) - len(want.lstrip(" ")) != len(shown) - len(shown.lstrip(" ")):
        return "leading spaces"
    if any(c in CONTROLS for c in raw + shown):
        return "control characters"
    return "line text"


def check_page(name, lines, page_text, faults):
    """Checks one page against its text's lines."""
    for n, page_line in enumerate(page_text.split("\r\n"), 1):
        bad = sorted({f"U+{ord(c):04X}" for c in page_line if c in CONTROLS})
        if bad:
            faults.add("control characters in the page", f"{name}, page line {n}", " ".join(bad))
    reader, errors = read_page(page_text)
    page_lines = page_text.split("\n")
    for (line, col), code in errors:
        snippet = page_lines[line - 1][max(0, col - 40):col + 20] if 0 < line <= len(page_lines) else ""
        faults.add("broken markup", f"{name}, page line {line}", f"{code} near {snippet!r}")
    for n in nested_links(page_text):
        faults.add("link inside a link", f"{name}, page line {n}", "a link opens before the one around it is closed")
    for outer, inner in reader.nested:
        faults.add("link inside a link", name, f"{short(inner or '')} inside {short(outer or '')}")

    shown = reader.lines
    if len(shown) < len(lines):
        faults.add("lines lost", name, f"the page shows {len(shown)} lines, the text has {len(lines)}")
    for i, (raw, line) in enumerate(zip(lines, shown)):
        where = f"{name}:{i + 1}"
        want = expected_line(raw).replace("\u00a0", " ").rstrip(" ")
        got = line.text.rstrip(" ")
        if got != want:
            faults.add(line_fault_kind(raw, want, got), where, f"shows {short(got)}, the text reads {short(want)}")
        for href, text in line.links:
            if href != text:
                faults.add("link address is not its text", where, f"href {short(href or '')}, text {short(text)}")
        addresses = expected_links(raw)
        linked = [text for _, text in line.links]
        if linked != addresses:
            faults.add("links differ from the text's addresses", where,
                       f"links {short(linked)}, the text's addresses {short(addresses)}")
    # After the text the page holds only the credit line.
    for line in shown[len(lines):]:
        if any(text != "Built by Quorvel" for _, text in line.links) or line.text not in ("", "Built by Quorvel"):
            faults.add("text after the last line", name, short(line.text))


# --- The tree and the run --------------------------------------------------

# What the lines of the made-up text are strung together from: every scheme,
# the characters that end or trim an address, escaped and unescaped, tabs,
# spaces and control characters, and characters beyond ASCII.
PIECES = SCHEMES + ["HTTP://", "a", "b.c", "x/y", "#", "=", "%20", "[", "]", "&", "&amp;", "&amp", "amp;", "&lt;",
                    "&gt;", "&quot;", "<", ">", '"', "'", "(", ")", ";", ".", ",", ":", "!", "?", "*", "_", "~", " ",
                    "  ", "\t", "\x01", "\x0b", "\x0c", "\x1b", "\x7f", "\u00a0", "\u00e9", "\U0001d518"]


def write_pieces(path, count=1500, seed=20261217):
    """A text of random lines made of PIECES, the same for every run: the
    corners where addresses, escapes, tabs and spaces meet, which real texts
    seldom reach."""
    rng = random.Random(seed)
    lines = ["Pieces"] + ["".join(rng.choice(PIECES) for _ in range(rng.randrange(25))) for _ in range(count)]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")



def gather_texts(tree):
    """Copies the texts into tree, each under a name of its own ending in
    .txt (so that "LGPL-2" and "LGPL-2.1" get pages of their own)."""
    licences = os.path.join(tree, "licenses")
    os.makedirs(licences)
    common = "/usr/share/common-licenses"
    count = 0
    for entry in sorted(os.listdir(common)) if os.path.isdir(common) else []:
        path = os.path.join(common, entry)
        if os.path.isfile(path) and not os.path.islink(path):
            shutil.copyfile(path, os.path.join(licences, entry + ".txt"))
            count += 1
    if count < MIN_LICENCES:
        sys.exit(f"FAIL: {common} holds {count} licence texts, at least {MIN_LICENCES} expected (package base-files)")

    copyrights = os.path.join(tree, "copyright")
    os.makedirs(copyrights)
    found = [p for p in PACKAGES if os.path.isfile(f"/usr/share/doc/{p}/copyright")]
    if len(found) < MIN_COPYRIGHTS:
        sys.exit(f"FAIL: only {len(found)} of the copyright files of {', '.join(PACKAGES)} are there, "
                 f"at least {MIN_COPYRIGHTS} expected")
    for p in found:
        shutil.copyfile(f"/usr/share/doc/{p}/copyright", os.path.join(copyrights, p + ".txt"))

    shutil.copytree(os.path.join(HERE, "texts"), os.path.join(tree, "own"))
    write_pieces(os.path.join(tree, "own", "pieces.txt"))
    shutil.copytree(os.path.join(HERE, "..", "..", "samples"), os.path.join(tree, "samples"),
                    ignore=lambda folder, names: [n for n in names if not n.endswith(".txt")])
    return count, len(found)


def sources(tree):
    for folder, _, names in os.walk(tree):
        for name in sorted(names):
            if name.endswith(".txt"):
                yield os.path.join(folder, name)


def convert(program, work, tree, settings):
    """Runs a copy of the program, with its own settings beside it, on the
    tree, as `quorvel FOLDER` converts it in place."""
    prog = os.path.join(work, "prog")
    os.makedirs(prog, exist_ok=True)
    copy = os.path.join(prog, os.path.basename(program))
    shutil.copy2(program, copy)
    with open(os.path.join(prog, "quorvel.Ini"), "w") as f:
        f.write("[Options]\n" + "".join(f"{k}={v}\n" for k, v in settings.items()))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=work, XDG_DATA_HOME=os.path.join(work, "data"), XDG_CONFIG_HOME=os.path.join(work, "config"))
    r = subprocess.run([copy, tree], cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                       timeout=240)
    if r.returncode != 0:
        sys.exit(f"FAIL: quorvel {tree} ended with exit code {r.returncode}: {r.stderr.strip()}")


def run_mode(program, work, label, settings, encoding, faults):
    tree = os.path.join(work, "texts")
    licences, copyrights = gather_texts(tree)
    convert(program, work, tree, settings)
    pages = 0
    for src in sources(tree):
        name = f"{os.path.relpath(src, tree)} ({label})"
        page = src[:-len(".txt")] + ".html"
        if not os.path.isfile(page):
            faults.add("no page", name, "the text has no page")
            continue
        with open(src, "rb") as f:
            lines = text_lines(f.read())
        with open(page, "rb") as f:
            data = f.read()
        try:
            page_text = decode_page(data, encoding)
        except ValueError as e:
            faults.add("page encoding", name, str(e))
            continue
        check_page(name, lines, page_text, faults)
        pages += 1
    print(f"{label}: {pages} pages read ({licences} licences, {copyrights} copyright files, "
          "our own texts and the samples)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True, help="the built quorvel")
    ap.add_argument("--page-encoding", choices=["UTF-16", "UTF-8"], default="UTF-16")
    ap.add_argument("--keep", action="store_true", help="keep the converted trees and say where")
    args = ap.parse_args()
    if html5lib is None:
        print(f"FAIL: {sys.executable} has no html5lib: install python3-html5lib (scripts/setup.sh)")
        return 1
    faults = Faults()
    root = tempfile.mkdtemp(prefix="quorvel-pages-")
    try:
        for label, settings in MODES:
            settings = dict(settings)
            if args.page_encoding != "UTF-16":
                settings["PageEncoding"] = args.page_encoding
            run_mode(os.path.abspath(args.program), os.path.join(root, label.replace(" ", "-").replace(",", "")),
                     f"{label}, {args.page_encoding}", settings, args.page_encoding, faults)
    finally:
        if args.keep:
            print(f"The trees are in {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    if faults.report():
        print("PASS: every page reads as its text")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
