# SPDX-License-Identifier: MIT
"""The Python side of e2e_sum: sums one column of the file with the csv module.

usage: e2e_sum.py FILE COLUMN RUNS

Each run reads the whole file with csv.reader, skips the title row and adds
float() of the column's field, its thousands commas removed first as Colvane
removes them, in the file's order. Prints one line: the fastest run's seconds,
the sum's IEEE bits in hex, the data rows, and the fields float() refused.
"""

import csv
import struct
import sys
import time


def column_sum(path, column):
    total = 0.0
    rows = bad = 0
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        next(reader, None)
        for row in reader:
            rows += 1
            try:
                total += float(row[column].replace(",", ""))
            except (IndexError, ValueError):
                bad += 1
    return total, rows, bad


def main():
    path, column, runs = sys.argv[1], int(sys.argv[2]) - 1, int(sys.argv[3])
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        result = column_sum(path, column)
        seconds = time.perf_counter() - start
        if best is None or seconds < best:
            best = seconds
    total, rows, bad = result
    bits = struct.unpack("<Q", struct.pack("<d", total))[0]
    print(f"{best:.6f} {bits:016x} {rows} {bad}")


if __name__ == "__main__":
    main()
