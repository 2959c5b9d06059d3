#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A built Windows binary checked from its PE tables, as the cross objdump
shows them, against the one list of exports (library/exports.txt).

    tests/windows/pe.py dll|sample OBJDUMP FILE BITS
dll:    Colvane.dll exports every name of the list under its number, plain (no
        leading underscore, no @bytes), and nothing else; it imports from
        KERNEL32.dll and msvcrt.dll only (dll_test reads its version resource).
sample: Pemrick.exe imports from Colvane.dll by the numbers 2, 6 and 10 alone,
        no function by name, and from no DLL but it, KERNEL32.dll and msvcrt.dll.
"""
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import colvane  # noqa: E402


def main(check, objdump, file, bits):
    def fail(what):
        colvane.fail(f"{file}: {what}")

    lines = [l for l in subprocess.run([objdump, "-p", file], check=True, capture_output=True, text=True).stdout.splitlines() if l]
    fmt = "pei-i386" if bits == "32" else "pei-x86-64"
    if not lines[0].endswith(f"file format {fmt}"):
        fail(f"not {fmt}: {lines[0]}")
    # The import table: a "DLL Name:" line per DLL, then "<vma> <hint> <name>"
    # for each function taken by name, "<thunk> <number> <none>" by number.
    imports, section, dll = {}, "", None
    for line in lines:
        if line.startswith("The Import Tables"):
            section = "imports"
        elif re.match(r"The Export Tables|The Function Table|PE File Base Relocations|The \.rsrc", line):
            section = ""
        elif section == "imports" and (m := re.match(r"\s*DLL Name: (.+)$", line)):
            dll = m[1].lower()
            imports[dll] = []
        elif section == "imports" and dll and (m := re.match(r"\t([0-9a-f]+)\t *([0-9a-f]+)  (.*)$", line)):
            # By number: the thunk holds the ordinal flag and the number in its
            # low 16 bits.
            imports[dll].append((int(m[1][-4:], 16), None) if m[3] == "<none>" else (None, m[3]))
    if check == "sample":
        if "colvane.dll" not in imports:
            fail(f"does not import from Colvane.dll; imports from: {sorted(imports)}")
        named = [name for _, name in imports["colvane.dll"] if name]
        if named:
            fail(f"takes {named} from Colvane.dll by name, not by number")
        numbers = sorted(n for n, _ in imports["colvane.dll"])
        if numbers != [2, 6, 10]:
            fail(f"takes the numbers {numbers} from Colvane.dll, not 2, 6 and 10")
        if sorted(imports) != ["colvane.dll", "kernel32.dll", "msvcrt.dll"]:
            fail(f"imports from {sorted(imports)}, not Colvane.dll, KERNEL32.dll and msvcrt.dll alone")
        print(f"Pemrick imports from Colvane.dll the numbers {numbers}; all DLLs: {sorted(imports)}")
        return 0
    if sorted(imports) != ["kernel32.dll", "msvcrt.dll"]:
        fail(f"imports from {sorted(imports)}, not KERNEL32.dll and msvcrt.dll alone")
    # The export table: the ordinal base, then "[index] name" lines, the export
    # number being the index plus the base.
    listed = {e.name: e.number for e in colvane.exports()}
    base, exported, addresses = None, [], 0
    for line in lines:
        if m := re.match(r"Ordinal Base\s+([0-9]+)", line):
            base = int(m[1])
        elif m := re.match(r"\s+\[ *[0-9]+\] \+base\[ *[0-9]+\] [0-9a-f]+ (.*)$", line):
            if m[1] != "Export RVA":
                fail(f"an export address is not code of the DLL: {line}")
            addresses += 1
        elif base is not None and (m := re.match(r"\s+\[ *([0-9]+)\] (\S+)$", line)):
            number, name = int(m[1]) + base, m[2]
            if name.startswith("_") or "@" in name:
                fail(f"export {number} has a decorated name: {name}")
            if name not in listed:
                fail(f"exports {name}, which exports.txt does not list")
            if number != listed[name]:
                fail(f"exports {name} as number {number}; exports.txt gives {listed[name]}")
            exported.append(name)
    if base is None:
        fail("no export table")
    if addresses != len(listed):
        fail(f"{addresses} export numbers, not the {len(listed)} of exports.txt")
    if sorted(exported) != sorted(listed):
        fail(f"exports {sorted(exported)}, not the names of exports.txt {sorted(listed)}")
    print(f"{len(listed)} exports, numbered as exports.txt, plain names; imports from {sorted(imports)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
