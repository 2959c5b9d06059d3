#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds consumer.c with the flags of `pkg-config --cflags --libs colvane`
against an install under PREFIX, then runs it.

    tests/consumers/pkg_config.py PREFIX CC WORK [--moved] [--suffix .exe] [-- EMULATOR...]
--moved: the files lie under PREFIX but colvane.pc names another prefix (an
unpacked package), which is then given with --define-variable. EMULATOR: what
runs the consumer of a cross build. --suffix: the program's file name ending.
"""
import os
import shlex
import shutil
import subprocess
import sys
from pathlib import Path


def main(argv):
    emulator = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    prefix, cc, work = Path(argv[0]), argv[1], Path(argv[2])
    suffix = argv[argv.index("--suffix") + 1] if "--suffix" in argv else ""
    found = sorted(prefix.rglob("pkgconfig/colvane.pc"))
    if len(found) != 1:
        sys.exit(f"expected one colvane.pc under {prefix}, found: {found}")
    env = dict(os.environ, PKG_CONFIG_PATH=str(found[0].parent))
    pkg_config = [shutil.which("pkg-config") or shutil.which("pkgconf") or sys.exit("no pkg-config")]
    if "--moved" in argv:
        pkg_config.append(f"--define-variable=prefix={prefix}")

    def run(what, command, **kw):
        r = subprocess.run(command, env=env, capture_output=True, text=True, **kw)
        if r.returncode:
            sys.exit(f"{what} failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
        return r.stdout.strip()

    flags = run("pkg-config", pkg_config + ["--cflags", "--libs", "colvane"])
    print(f"pkg-config --cflags --libs colvane: {flags}")
    env["LD_LIBRARY_PATH"] = run("pkg-config libdir", pkg_config + ["--variable=libdir", "colvane"])
    work.mkdir(parents=True, exist_ok=True)
    program = str(work / f"consumer{suffix}")
    run("compiling consumer.c", [cc, str(Path(__file__).parent / "consumer.c"), "-o", program] + shlex.split(flags))
    print(run("the consumer", emulator + [program]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
