# SPDX-License-Identifier: MIT
"""The one reader of include/colvane.h and library/exports.txt for the build's
scripts and checks (import colvane, with scripts/ on sys.path): exports(),
header() and version() below."""
import re
import sys
from pathlib import Path
from typing import NamedTuple

ROOT = Path(__file__).resolve().parent.parent


class Export(NamedTuple):
    number: int
    name: str
    bytes: int  # what a 32-bit stdcall caller pushes


class Header(NamedTuple):
    prototypes: dict  # name -> (result type, [(type, argument name), ...])
    order: list  # the exports' names in the order of their prototypes
    constants: list  # [(name, value)]: the statuses, then COLVANE_CSV_VERSION
    statuses: dict  # name -> the sorted statuses its comment names


def fail(message):
    sys.exit(f"{sys.argv[0]}: {message}")


def report(title, faults, passed):
    """A check's end: its faults under title (status 1), or passed (status 0)."""
    print(f"{title}:\n  " + "\n  ".join(faults) if faults else passed)
    return 1 if faults else 0


def exports(root=ROOT):
    """exports.txt: "<number> <name> <bytes>" lines numbered 1, 2, ... without a
    gap; '#' comments and blank lines skipped, anything else an error."""
    path = Path(root) / "library" / "exports.txt"
    found = []
    for line in path.read_text().splitlines():
        if re.match(r"\s*(#|$)", line):
            continue
        m = re.fullmatch(r"([0-9]+) ([A-Za-z_]\w*) ([0-9]+)", line)
        if not m:
            fail(f"{path}: bad line '{line}' (want '<number> <name> <bytes>')")
        number, name = int(m[1]), m[2]
        if number != len(found) + 1:
            fail(f"{path}: {name} has the number {number}, expected {len(found) + 1}")
        if name in (e.name for e in found):
            fail(f"{path}: {name} is listed twice")
        found.append(Export(number, name, int(m[3])))
    return found


def statuses_in(text):
    return sorted(set(re.findall(r"ST_[A-Z]+", text)))


def header(root=ROOT):
    """The exports' prototypes and their order, the constants and each export's statuses."""
    text = (Path(root) / "include" / "colvane.h").read_text()
    flat = re.sub(r"\s+", " ", text)
    prototypes, order = {}, []
    for m in re.finditer(r"COLVANE_API ([A-Za-z_][\w *]*) COLVANE_CALL (\w+)\(([^)]*)\)", flat):
        arguments = []
        if m[3].strip() != "void":
            for argument in m[3].split(","):
                a = re.fullmatch(r"(.*[ *])([A-Za-z_]\w*)", argument.strip())
                if not a:
                    fail(f"colvane.h: {m[2]}: cannot read the argument '{argument.strip()}'")
                arguments.append((re.sub(r" *\*", " *", a[1].strip()), a[2]))
        prototypes[m[2]] = (m[1].strip(), arguments)
        order.append(m[2])
    pairs = re.findall(r"#define (ST_[A-Z]+|COLVANE_CSV_VERSION)[ \\\n]+(-?[0-9]+)", text)
    constants = [p for p in pairs if p[0] != "COLVANE_CSV_VERSION"]
    constants += [p for p in pairs if p[0] == "COLVANE_CSV_VERSION"]
    # Each comment that starts with export numbers ("/* 5 to 8. ...") names the
    # statuses of the exports declared below it.
    statuses, comment, current = {}, None, []
    for line in text.splitlines():
        if re.match(r"/\* [0-9]+[,. ]", line):
            comment = ""
        if comment is not None:
            comment += " " + line
            if "*/" in line:
                current, comment = statuses_in(comment), None
        elif m := re.search(r"COLVANE_CALL (\w+)\(", line):
            statuses[m[1]] = current
    return Header(prototypes, order, constants, statuses)


def version(root=ROOT):
    """COLVANE_VERSION, "x.y.z", held to its MAJOR, MINOR and PATCH parts."""
    text = (Path(root) / "include/colvane.h").read_text()
    m = re.search(r'^#define COLVANE_VERSION "([0-9.]+)"$', text, re.M)
    parts = [re.search(rf"^#define COLVANE_VERSION_{p} ([0-9]+)$", text, re.M) for p in ("MAJOR", "MINOR", "PATCH")]
    if not m or None in parts or ".".join(p[1] for p in parts) != m[1]:
        fail("colvane.h: COLVANE_VERSION and its MAJOR, MINOR and PATCH parts do not agree")
    return m[1]
