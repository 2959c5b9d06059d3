#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when any FILE (objects, the library) holds an AVX-512 instruction: an
EVEX-encoded one (its first byte, after any address-size or segment prefix, is
62h in 64-bit code), or one that names a zmm register, a mask register or one
of the vector registers 16 to 31.

    tests/emulated/no_avx512.py OBJDUMP FILE...
"""
import re
import subprocess
import sys

FOUND = re.compile(r"^\t((26|2e|36|3e|64|65|67) )*62 .*|^.*(%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01])).*", re.M)


def main(objdump, *files):
    instructions = 0
    for f in files:
        dis = subprocess.run([objdump, "-d", "--wide", "--no-addresses", f], check=True, capture_output=True, text=True).stdout
        instructions += len(re.findall(r"^\t[0-9a-f][0-9a-f] ", dis, re.M))
        found = [m[0] for m in FOUND.finditer(dis)]
        if found:
            sys.exit(f"AVX-512 instructions in {f}:\n" + "\n".join(found[:5]))
    if not instructions:
        sys.exit(f"no instructions read from {' '.join(files)}")
    print(f"{len(files)} objects, {instructions} instructions, none of them AVX-512")


if __name__ == "__main__":
    main(*sys.argv[1:])
