#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""dask_sum.py on a local cluster of 2 worker processes against scale_sum on
one thread: the same report, byte for byte.

    python3 dask_sum_test.py path/to/scale_sum path/to/libcolvane_scale.so

The cluster listens on 127.0.0.1 only, has no dashboard and is stopped by
dask_sum.py; a run that takes more than TIMEOUT seconds is killed with its
whole process group. Where Dask's distributed scheduler (Debian:
python3-distributed) is missing the test is skipped (exit status 77), except
when the CI environment variable is set, where it fails.
"""
import os
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from scale_sum_test import write  # noqa: E402  the same generated files

TIMEOUT = 120
SKIPPED = 77

# name, data lines, delimiter, header lines skipped, range bytes: each row one
# cluster run, many tasks on each of the 2 workers
CASES = (
    ("CSV with a header, lines up to 100 KiB, 64 KiB ranges", 3000, ",", 1, 65536),
    ("TSV, header read as a bad line, 10 KiB ranges", 2000, "\t", 0, 10000),
)


def run(command):
    """Runs command in a process group of its own, killed whole on a timeout."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
    try:
        out, err = process.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, err = process.communicate()
        err += f"\nkilled after {TIMEOUT} s"
    return process.returncode, out, err


def main():
    scale_sum, library = sys.argv[1:3]
    try:
        import distributed  # noqa: F401
    except ImportError:
        message = f"Dask's distributed scheduler is missing in {sys.executable} " \
                  "(Debian: python3-distributed)"
        if os.environ.get("CI", "false") != "false":
            sys.exit(f"FAILED: {message}; CI must run this test")
        print(f"skipped: {message}")
        sys.exit(SKIPPED)
    import random
    rng = random.Random(3)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="dask_sum.") as work:
        for name, rows, delimiter, skip, range_bytes in CASES:
            path = os.path.join(work, "file.csv")
            write(path, rows, rng, delimiter, long_share=0.002, final_line_end=True)
            tab = ["--tab"] if delimiter == "\t" else []
            columns = ["3", "5"]
            _, want, _ = run([scale_sum, "--threads", "1", "--skip", str(skip), *tab, path,
                              *columns])
            status, got, err = run([sys.executable, os.path.join(HERE, "dask_sum.py"),
                                    "--library", library, "--workers", "2", "--range-bytes",
                                    str(range_bytes), "--skip", str(skip), *tab, path, *columns])
            print(f"{name}:\n{err.strip()}\n{got}", end="")
            if status != 0 or got != want or not want:
                print(f"FAILED {name}: exit {status}; scale_sum on one thread printed\n{want}")
                failures += 1
    print(f"{failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
