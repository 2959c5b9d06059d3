#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The built shared library against the ABI baseline abi/libcolvane.so.1.abi,
the abidw dump of release 1.1.0's libcolvane.so.1 (x86-64): abidiff reads the
library's debug information and fails, printing its report, on any
incompatible change of an export's types and on any export added or removed.

    tests/abi.py ABIDIFF LIBRARY
The baseline is renewed only by a release that changes the ABI on purpose
(docs/development.md), from that release's library built with debug
information:
    tests/abi.py --write ABIDW LIBRARY
"""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BASELINE = ROOT / "abi" / "libcolvane.so.1.abi"


def main(argv):
    include = str(ROOT / "include")
    if argv[0] == "--write":
        subprocess.run([argv[1], "--no-corpus-path", "--no-comp-dir-path", "--short-locs", "--no-show-locs",
                        "--drop-private-types", "--exported-interfaces-only", "--headers-dir", include,
                        "--type-id-style", "hash", "--out-file", str(BASELINE), argv[2]], check=True)
        # The licence line goes inside the root element: abidiff knows the file
        # by its first element.
        root, rest = BASELINE.read_text().split("\n", 1)
        BASELINE.write_text(f"{root}\n  <!-- SPDX-License-Identifier: MIT -->\n{rest}")
        print(f"wrote {BASELINE} from {argv[2]}")
        return 0
    r = subprocess.run([argv[0], "--fail-no-debug-info", "--drop-private-types", "--exported-interfaces-only",
                        "--headers-dir2", include, str(BASELINE), argv[1]], capture_output=True, text=True)
    if r.returncode:
        # abidiff's status is a set of bits: 1 an error, 2 a usage error, 4 a
        # change of the ABI (an export added, say), 8 an incompatible change.
        print(f"{argv[1]} differs from the ABI baseline {BASELINE} (abidiff status {r.returncode}):\n{r.stdout}{r.stderr}")
        return 1
    print(f"{argv[1]}: the ABI of the baseline {BASELINE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
