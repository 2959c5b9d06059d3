#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Pemrick end to end: each row of CASES runs the built program in a folder of
its own, on a fixture of this folder copied there as sample_t.txt, and checks
its exit status, its whole standard output byte for byte against the expected
file and what it writes on standard error; a failure names the row. Last, the
shipped sample/sample_t.txt, where it stands, its table in this output.

    tests/sample/pemrick.py PROGRAM WORK [--windows] [-- EMULATOR...]
--windows: the program writes its line ends as CR LF, and /dev/full is no
device of its. EMULATOR: the command that runs the program (Wine, qemu-user),
which may talk on standard error itself.
"""
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent

# (name, fixture, expected output, exit status, text standard error must hold).
# A fixture of "dir" is a folder named sample_t.txt: the open (Windows) or the
# first read (Linux) fails; None leaves the file missing. An expected output
# of /dev/full sends standard output to a full device (not on Windows).
CASES = [
    ("worked", "worked.in", "worked.out", 0, None),
    ("titles", "titles.in", "titles.out", 0, None),
    ("crlf", "crlf.in", "worked.out", 0, None),
    ("long", "long.in", "long.out", 0, None),
    ("long_cr", "long_cr.in", "long.out", 0, None),
    ("columns", "columns.in", "columns.out", 0, None),
    ("comma", "comma.in", "comma.out", 0, None),
    ("wide", "wide.in", "wide.out", 0, None),
    # Failures: no table, a message on standard error, exit status 1.
    ("missing", None, None, 1, "cannot open sample_t.txt"),
    ("empty", "empty.in", None, 1, "sample_t.txt is empty"),
    ("blank", "blank.in", None, 1, "sample_t.txt is empty"),
    ("folder", "dir", None, 1, "sample_t.txt"),
    ("full_output", "worked.in", "/dev/full", 1, "cannot write the table"),
]


def run(name, fixture, expected, status, error, command, work, windows):
    run_in = work / name
    shutil.rmtree(run_in, ignore_errors=True)
    run_in.mkdir(parents=True)
    if fixture == "dir":
        (run_in / "sample_t.txt").mkdir()
    elif fixture:
        shutil.copyfile(HERE / fixture, run_in / "sample_t.txt")
    full = expected == "/dev/full"
    with open(expected if full else run_in / "stdout", "wb") as out:
        r = subprocess.run(command, cwd=run_in, stdout=out, stderr=subprocess.PIPE, timeout=60)
    stderr = r.stderr.decode("latin-1")
    faults = [f"exit status {r.returncode}, expected {status}"] if r.returncode != status else []
    if error and error not in stderr:
        faults.append(f'standard error does not hold "{error}"')
    elif not error and len(command) == 1 and stderr:
        faults.append("standard error is not empty")
    want = (HERE / expected).read_bytes().replace(b"\n", b"\r\n" if windows else b"\n") if expected and not full else b""
    got = b"" if full else (run_in / "stdout").read_bytes()
    if got != want:
        faults.append(f"standard output differs from {expected}\n--- expected\n{want.decode('latin-1')}--- got\n{got.decode('latin-1')}---")
    if faults:
        return [f"{name}: " + "\n  ".join(faults) + f"\n--- standard error\n{stderr}--- (files kept in {run_in})"]
    shutil.rmtree(run_in)
    return []


def main(argv):
    emulator = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    command, work, windows = emulator + [str(Path(argv[0]).resolve())], Path(argv[1]), "--windows" in argv
    cases = [c for c in CASES if c[2] != "/dev/full" or (Path("/dev/full").exists() and not windows)]
    faults = [f for case in cases for f in run(*case, command, work, windows)]
    print("Pemrick, run in sample/:", flush=True)
    shipped = subprocess.run(command, cwd=HERE.parents[1] / "sample", timeout=60).returncode
    if shipped != 0:
        faults.append(f"shipped: exit status {shipped}, expected 0")
    if faults:
        print("Pemrick did not behave as expected:\n" + "\n".join(faults))
        return 1
    print(f"pemrick: {len(cases) + 1} cases as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
