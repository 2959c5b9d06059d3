#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The documents against the header and the export list.

    tests/docs.py reference
        each export of include/colvane.h appears in docs/reference.md and in
        its manual page with the statuses its header comment names, and each
        status with its value in the reference and in colvane(3);
    tests/docs.py pages [MAN]
        every name of library/exports.txt has a page in man/man3 (a family's
        other names may be `.so` links to its page) whose NAME line lists it;
        each page names the project's version and has an EXAMPLES section;
        with MAN (the man program), `man -l` renders each without a warning.
"""
import os
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import colvane  # noqa: E402

MAN3 = colvane.ROOT / "man" / "man3"


def page_text(name):
    """A page's own text, following a `.so` link once ("" when missing)."""
    path = MAN3 / f"{name}.3"
    text = path.read_text() if path.exists() else ""
    if m := re.match(r"\.so man3/(\w+)\.3", text):
        path = MAN3 / f"{m[1]}.3"
        text = path.read_text() if path.exists() else ""
    return text


def reference(faults):
    h = colvane.header()
    if not h.statuses:
        faults.append("no exports found in include/colvane.h")
    # The reference: a section per family whose heading names its exports and
    # whose "Returns:" line names its statuses; the table of status values.
    given, values, section = {}, [], []
    for line in (colvane.ROOT / "docs" / "reference.md").read_text().splitlines():
        if line.startswith("### "):
            section = re.findall(r"`(\w+)`", line)
        elif line.startswith("Returns:"):
            given.update((name, colvane.statuses_in(line)) for name in section)
        elif m := re.match(r"\| (-?[0-9]+) \| `(ST_[A-Z]+)`", line):
            values.append((m[2], m[1]))
    for name, want in h.statuses.items():
        if name not in given:
            faults.append(f"{name}: no section of docs/reference.md names it with a Returns: line")
        elif given[name] != want:
            faults.append(f"{name}: docs/reference.md gives {given[name]}, colvane.h {want}")
        page = page_text(name)
        if not page:
            faults.append(f"{name}: no manual page man/man3/{name}.3")
            continue
        returns = re.split(r"\n\.SH ", page.split("\n.SH RETURN VALUE\n", 1)[-1])[0]
        if colvane.statuses_in(returns) != want:
            faults.append(f"{name}: its manual page gives {colvane.statuses_in(returns)}, colvane.h {want}")
    overview = (MAN3 / "colvane.3").read_text()
    statuses = [(n, v) for n, v in h.constants if n.startswith("ST_")]
    for status, value in statuses:
        if (status, value) not in values:
            faults.append(f"{status} ({value}): not in the status table of docs/reference.md with that value")
        if f"\n.TP\n{value.replace('-', chr(92) + '-')} {status}\n" not in overview:
            faults.append(f"{status} ({value}): not in the status list of colvane(3) with that value")
    if len(statuses) != 7:
        faults.append(f"expected the 7 statuses in colvane.h, found {len(statuses)}: {statuses}")


def pages(faults, man):
    for e in colvane.exports():
        page = page_text(e.name)
        if not page:
            faults.append(f"{e.name}: no manual page man/man3/{e.name}.3, or a .so link to a missing page")
        elif not re.search(rf"\.SH NAME\n[^\n]*{e.name}[,\\ ]", page):
            faults.append(f"{e.name}: the NAME line of its page does not list it")
    version = colvane.version()
    files = sorted(MAN3.glob("*.3"))
    for path in files:
        text = path.read_text()
        if text.startswith(".so "):
            continue
        text = re.sub(r'^\.\\"[^\n]*\n', "", text)  # the licence line above .TH
        if not re.match(rf'\.TH \w+ 3 [0-9-]+ "Colvane {re.escape(version)}"', text):
            faults.append(f"{path.name}: its .TH line does not name Colvane {version}")
        if "\n.SH EXAMPLES\n" not in text:
            faults.append(f"{path.name}: no EXAMPLES section")
    if not man:
        return
    env = dict(os.environ, MANWIDTH="80", MANROFFOPT="-ww", LC_ALL="C.UTF-8")
    for path in files:
        page = f"man3/{path.name}"
        r = subprocess.run([man, "-l", page], cwd=MAN3.parent, env=env, capture_output=True, text=True)
        if r.returncode or r.stderr or "NAME" not in r.stdout:
            faults.append(f"man -l {page}: status {r.returncode}, messages: {r.stderr}")


def main(argv):
    faults = []
    if argv[:1] == ["reference"]:
        reference(faults)
    elif argv[:1] == ["pages"]:
        pages(faults, argv[1] if len(argv) > 1 else "")
    else:
        sys.exit(__doc__)
    return colvane.report("The documents disagree with the code", faults,
                          f"docs {argv[0]}: agree with the header and the export list")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
