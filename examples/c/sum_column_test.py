#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs sum_column on CSV files that Python's csv writer made and compares what
it prints with what Python's csv module reads from the same files.

    python3 sum_column_test.py path/to/sum_column [LINES]

The files hold CR LF line ends (the writer's default), quoted fields with
commas and doubled quotes, empty number fields, lines far longer than a
typical fixed line buffer (up to 100 KiB), and one file without a final line
end. Fields never hold a line end: a Colvane record is one line.
"""
import csv
import os
import random
import re
import subprocess
import sys
import tempfile

NUMBER_COLUMN, TEXT_COLUMN = 3, 5
ALPHABET = "abcdefghij klmnop,qrstuvwxyz\"'0123456789;-"


def text(rng):
    n = rng.choice((0, 1, 5, 20, 60, 200, 300, 1000, 5000)) if rng.random() < 0.999 else 100_000
    return "".join(rng.choices(ALPHABET, k=n))


def number(rng):
    kind = rng.random()
    if kind < 0.05:
        return ""
    if kind < 0.5:
        return str(rng.randint(-10**6, 10**6))
    if kind < 0.9:
        return repr(rng.uniform(-1e4, 1e4))
    return f"{rng.uniform(-9, 9):.6e}"


def write(path, lines, rng, final_line_end=True):
    with open(path, "w", newline="", encoding="ascii") as f:
        writer = csv.writer(f)
        for i in range(lines):
            writer.writerow([i, text(rng)[:30], number(rng), rng.randint(0, 99), text(rng)])
    if not final_line_end:
        with open(path, "rb+") as f:
            f.seek(-2, os.SEEK_END)
            f.truncate()


def expected(path):
    lines = empty = text_bytes = 0
    total = 0.0
    with open(path, newline="", encoding="ascii") as f:
        for row in csv.reader(f):
            lines += 1
            field = row[NUMBER_COLUMN - 1]
            if field:
                total += float(field)
            else:
                empty += 1
            text_bytes += len(row[TEXT_COLUMN - 1].encode())
    return lines, total, empty, text_bytes


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20_000
    rng = random.Random(29)
    pattern = re.compile(r"^(\d+) lines, column \d+ sums to (\S+) \((\d+) empty\), "
                         r"column \d+ holds (\d+) bytes$")
    failed = False
    with tempfile.TemporaryDirectory(prefix="sum_column.") as work:
        for name, lines, final in (("whole.csv", count, True), ("cut.csv", 50, False)):
            path = os.path.join(work, name)
            write(path, lines, rng, final)
            run = subprocess.run([program, path, str(NUMBER_COLUMN), str(TEXT_COLUMN)],
                                 capture_output=True, text=True)
            out = run.stdout.strip()
            m = pattern.match(out)
            if run.returncode != 0 or not m:
                print(f"{name}: exit status {run.returncode}, printed {out!r}, {run.stderr!r}")
                failed = True
                continue
            got = (int(m.group(1)), float(m.group(2)), int(m.group(3)), int(m.group(4)))
            want = expected(path)
            # Both sum the same correctly rounded doubles in the same order.
            print(f"{name}: sum_column {got}, Python's csv {want}")
            if got != want:
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
