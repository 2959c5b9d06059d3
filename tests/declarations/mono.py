#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compiles bindings/Colvane.cs with ExportsTest.cs by mcs and runs it by mono
on the built library, which the program's .config maps with the <dllmap> line
of docs/windows.md, as a user writes it; the loader finds the library in its
build folder through LD_LIBRARY_PATH. Without mcs or mono it says that it
skips, which the test takes as skipped.

    tests/declarations/mono.py LIBRARY EXPORTS_DEF WORK
"""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def main(library, exports, work):
    mcs, mono = shutil.which("mcs"), shutil.which("mono")
    if not mcs or not mono:
        print("declarations_mono: skipped, no mcs or mono (Debian: mono-mcs mono-runtime)")
        return 0
    program = Path(work) / "ExportsTest.exe"
    program.parent.mkdir(parents=True, exist_ok=True)
    r = subprocess.run([mcs, "-nologo", "-warnaserror+", f"-out:{program}", str(ROOT / "bindings" / "Colvane.cs"),
                        str(Path(__file__).parent / "ExportsTest.cs")], capture_output=True, text=True)
    if r.returncode:
        sys.exit(f"mcs failed:\n{r.stdout}{r.stderr}")
    dllmap = re.findall(r'<dllmap dll="Colvane" target="[^"]+"/>', (ROOT / "docs" / "windows.md").read_text())
    if len(dllmap) != 1:
        sys.exit(f'docs/windows.md: expected one <dllmap dll="Colvane" .../> line, found {len(dllmap)}')
    Path(f"{program}.config").write_text(f"<configuration>\n  {dllmap[0]}\n</configuration>\n")
    env = dict(os.environ, LD_LIBRARY_PATH=str(Path(library).parent))
    return subprocess.run([mono, str(program), exports], env=env).returncode


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
