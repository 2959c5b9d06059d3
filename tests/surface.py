#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The library's surface against the one list of exports (exports.txt): the
list's 21 names, the order of the header's prototypes and, given a built ELF
shared library, its dynamic symbols (exactly the list's, each at the version
COLVANE_1) and the libraries it needs (the C runtime alone; with --sanitized
the sanitizer runtimes too). On Windows tests/windows/pe.py checks the DLL.

    tests/surface.py [LIBRARY READELF [--sanitized]]
"""
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import colvane  # noqa: E402


def main(argv):
    names = [e.name for e in colvane.exports()]
    if len(names) != 21:
        colvane.fail(f"exports.txt lists {len(names)} exports, not 21")
    order = colvane.header().order
    if order != names:
        colvane.fail(f"the colvane.h prototypes do not match exports.txt:\n  want: {names}\n  got:  {order}")
    if not argv:
        print("surface: the header's 21 prototypes in the order of exports.txt")
        return 0
    library, readelf = argv[0], argv[1]
    defined = []
    for line in subprocess.run([readelf, "--wide", "--dyn-syms", library], check=True, capture_output=True, text=True).stdout.splitlines():
        # Num: Value Size Type Bind Vis Ndx Name. On 64-bit POWER (ELFv2) the
        # Vis column may be followed by the local entry, "[<localentry>: 8]";
        # readelf writes a size of 100000 or more in hexadecimal.
        m = re.match(r" *[0-9]+: +[0-9a-f]+ +(?:0x)?[0-9a-f]+ +[A-Z]+ +([A-Z]+) +[A-Z]+ +(?:\[[^]]*\] +)?([A-Z0-9]+) +([^ @]+)(@*[^ ]*)", line)
        if m and m[2] not in ("UND", "ABS") and m[1] != "LOCAL":
            defined.append(m[3])
            if m[4] != "@@COLVANE_1":
                colvane.fail(f"{library}: {m[3]} has the version '{m[4]}', not @@COLVANE_1")
    if sorted(defined) != sorted(names):
        colvane.fail(f"the dynamic symbols of {library} do not match exports.txt:\n  want: {sorted(names)}\n  got:  {sorted(defined)}")
    dynamic = subprocess.run([readelf, "--dynamic", library], check=True, capture_output=True, text=True).stdout
    needed = re.findall(r"Shared library: \[([^]]+)\]", dynamic)
    for n in needed:
        if not re.fullmatch(r"(libc|libm)\.so\.[0-9]+", n) and not ("--sanitized" in argv and re.match(r"lib(a|ub|t)san\.so", n)):
            colvane.fail(f"{library} needs more than the C runtime: {n}")
    print(f"surface: 21 exports, needs: {needed}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
