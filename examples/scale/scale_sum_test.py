#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds scale_sum to Python's csv module at 1, 2, 3 and 8 threads.

    python3 scale_sum_test.py path/to/scale_sum

Each row of FILES is a file that Python's csv writer makes (CR LF line ends,
quoted fields with separators and doubled quotes, a header, lines up to
100 KiB, bad fields of every kind); each row of SUMS is a small file whose
reals test the exact sum (cancellation, ties, subnormals, overflow,
infinities); each row of PIECES is a file read in pieces much smaller than
its lines (--piece-bytes), so that most pieces start and end inside a line
and many hold no line start at all. The expected results come from csv.reader over the same file and
from exact integer arithmetic; a failure names the row and the thread count.
Fields never hold a line end: a record is one line.
"""
import csv
import math
import os
import random
import re
import subprocess
import sys
import tempfile

THREADS = (1, 2, 3, 8)
INT_COLUMN, REAL_COLUMN = 3, 5
ALPHABET = "abcdefghij klmnop,qrstuvwxyz\"'0123456789;-\t"
ALLOWED = set("0123456789+,-.eE \n")
KEPT = 5  # bad lines the program reports


def text(rng, long_share):
    if rng.random() < long_share:  # 20 or 100 KiB: a piece repeated
        return "".join(rng.choices(ALPHABET, k=1000)) * rng.choice((20, 100))
    return "".join(rng.choices(ALPHABET, k=rng.choice((0, 1, 5, 20, 60, 300))))


def integer(rng):
    kind = rng.random()
    if kind < 0.02:
        return rng.choice(("", "n/a", "12x", ",,"))  # bad
    if kind < 0.3:
        return f"{rng.randint(-10**9, 10**9):,}"  # thousands commas: quoted in CSV
    if kind < 0.33:
        return str(rng.randint(2**31, 2**34))  # wraps around in 32 bits
    return str(rng.randint(-10**6, 10**6))


def real(rng):
    kind = rng.random()
    if kind < 0.02:
        return rng.choice(("", "nan", "1.5x", "-"))  # bad, except "-": 0 with ST_OK
    if kind < 0.5:
        return repr(rng.uniform(-1e4, 1e4))
    if kind < 0.7:
        return f"{rng.uniform(-9, 9):.6e}"
    if kind < 0.8:
        return f"{rng.uniform(0, 1e7):,.3f}"
    if kind < 0.81:
        return rng.choice(("5e-324", "-2.5e-310", "1e-300", "123456789.000000001"))
    return str(rng.randint(-1000, 1000))


def write(path, rows, rng, delimiter, long_share, final_line_end):
    with open(path, "w", newline="", encoding="ascii") as f:
        writer = csv.writer(f, delimiter=delimiter)  # CR LF line ends
        writer.writerow(["id", "name", "qty", "note", "price", "code"])
        for i in range(rows):
            row = [i, text(rng, 0)[:30], integer(rng), text(rng, long_share), real(rng), "X"]
            if rng.random() < 0.003:
                row = row[: rng.choice((1, 2, 4))]  # a short line: a missing column
            writer.writerow(row)
    if not final_line_end:
        with open(path, "rb+") as f:
            f.seek(-2, os.SEEK_END)
            f.truncate()


def status(row, column):
    """The status the library gives for the column of a row as csv reads it."""
    if len(row) < column - 1:
        return "ST_NOFIELD"
    field = row[column - 1] if len(row) >= column else ""  # count + 1 is an empty field
    if any(c not in ALLOWED for c in field):
        return "ST_NOTNUM"
    return "ST_NODATA" if field.replace(",", "") == "" else "ST_OK"


def int32(text):
    value = int(text.replace(",", ""))
    return (value + 2**31) % 2**32 - 2**31


def exact_real(values):
    """The exact sum of the doubles, rounded once, as the program prints it."""
    finite = [v for v in values if math.isfinite(v)]
    infinite = {v for v in values if math.isinf(v)}
    if any(math.isnan(v) for v in values) or len(infinite) == 2:
        return float("nan")
    if infinite:
        return infinite.pop()
    scale = 2**1074  # every finite double is a multiple of 2^-1074
    total = sum(n * (scale // d) for n, d in (v.as_integer_ratio() for v in finite))
    try:
        return total / scale  # correctly rounded, ties to even
    except OverflowError:
        return float("inf") if total > 0 else float("-inf")


def expected(path, delimiter, skip, int_column, real_column):
    lines = 0
    int_sum, reals, bad = 0, [], []
    with open(path, newline="", encoding="ascii") as f:
        for number, row in enumerate(csv.reader(f, delimiter=delimiter), start=1):
            if number <= skip:
                continue
            lines += 1
            failed = next(((c, s) for c in (int_column, real_column)
                           if (s := status(row, c)) != "ST_OK"), None)
            if failed:
                bad.append((number, *failed))
                continue
            int_sum += int32(row[int_column - 1])
            field = row[real_column - 1].replace(",", "")
            reals.append(0.0 if field == "-" else float(field))
    return (lines, skip, lines - len(bad), len(bad), int_sum, exact_real(reals),
            bad[:KEPT])


REPORT = re.compile(
    r"lines (\d+) \(after (\d+) skipped\), good (\d+), bad (\d+)\n"
    r"column \d+ \(integers\) sums to (-?\d+)\n"
    r"column \d+ \(reals\) sums to \S+ \((\S+)\)\n"
    r"((?:bad line \d+: column \d+: ST_\w+\n)*)$")


def parsed(out):
    m = REPORT.match(out)
    if not m:
        return None
    bad = [(int(a), int(b), c) for a, b, c in
           re.findall(r"bad line (\d+): column (\d+): (ST_\w+)", m.group(7))]
    hex_real = m.group(6)
    real = float(hex_real) if hex_real in ("inf", "-inf", "nan", "-nan") else float.fromhex(hex_real)
    return (*map(int, m.group(1, 2, 3, 4, 5)), real, bad)


def same(got, want):
    nan = lambda t: t[5] != t[5]  # NaN equals nothing, itself included
    return got[:5] == want[:5] and got[6] == want[6] and (
        got[5] == want[5] if not nan(want) else nan(got))


def check(program, name, path, delimiter, skip, threads, columns=(INT_COLUMN, REAL_COLUMN),
          piece_bytes=None):
    want = expected(path, delimiter, skip, *columns)
    failures = 0
    for n in threads:
        command = [program, "--threads", str(n), "--skip", str(skip)]
        command += ["--piece-bytes", str(piece_bytes)] if piece_bytes else []
        command += ["--tab"] if delimiter == "\t" else []
        run = subprocess.run(command + [path, *map(str, columns)], capture_output=True, text=True)
        got = parsed(run.stdout) if run.returncode == 0 else None
        if got is None or not same(got, want):
            print(f"FAILED {name}, {n} threads: exit {run.returncode}, printed {run.stdout!r} "
                  f"{run.stderr!r}, expected {want}")
            failures += 1
    if not failures:
        print(f"ok {name}: {want[0]} lines, {want[3]} bad, sums {want[4]} and {want[5]!r}")
    return failures


# name, data lines, delimiter, header lines skipped, the share of lines of 20 or
# 100 KiB, final line end
FILES = (
    ("CSV, header, lines up to 100 KiB", 4000, ",", 1, 0.002, True),
    ("CSV, many short lines", 20000, ",", 1, 0, True),
    ("CSV, no final line end", 300, ",", 1, 0, False),
    ("CSV, a few long lines: ranges that start and end inside one", 6, ",", 1, 1, True),
    ("TSV, header skipped", 3000, "\t", 1, 0.002, True),
    ("TSV, header read as a bad line", 300, "\t", 0, 0, True),
)

# name, data lines, delimiter, header lines skipped, the share of lines of 20 or
# 100 KiB, final line end, bytes a piece
PIECES = (
    ("CSV, long lines, 1000-byte pieces: many inside one line", 40, ",", 1, 0.5, True, 1000),
    ("CSV, lines up to 100 KiB, 7-byte pieces", 1500, ",", 1, 0.005, False, 7),
    ("TSV, short lines, 1-byte pieces: a piece a byte", 200, "\t", 1, 0, True, 1),
)

# name, the reals of a column summed exactly
SUMS = (
    ("ten times 0.1", ["0.1"] * 10),
    ("cancelling huge values", ["1e308", "1e308", "-1e308", "-1e308", "0.5"]),
    ("small beside large", ["1e16", "1", "-1e16"]),
    ("a tie, to even", ["9007199254740992", "1"]),
    ("a tie broken by a far bit", ["9007199254740992", "1", "1e-300"]),
    ("subnormals", ["5e-324"] * 7),
    ("a negative total", ["-0.1", "-0.2", "1e-320"]),
    ("2^1023 twice, negative: beyond the range", ["-8.98846567431158e307"] * 2),
    ("2^1023 and the smallest subnormal", ["-8.98846567431158e307", "5e-324"]),
    ("beyond the largest double", ["1.7976931348623157e308", "1e292"]),
    ("just below the overflow", ["1.7976931348623157e308", "9e291"]),
    ("an infinity", ["1e400", "1", "-5"]),
    ("both infinities", ["1e400", "-1e400"]),
    ("no good line", []),
)


def main():
    program = sys.argv[1]
    rng = random.Random(36)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="scale_sum.") as work:
        for name, rows, delimiter, skip, long_share, final in FILES:
            path = os.path.join(work, "file.csv")
            write(path, rows, rng, delimiter, long_share, final)
            failures += check(program, name, path, delimiter, skip, THREADS)
        for name, rows, delimiter, skip, long_share, final, piece in PIECES:
            path = os.path.join(work, "file.csv")
            write(path, rows, rng, delimiter, long_share, final)
            failures += check(program, name, path, delimiter, skip, THREADS, piece_bytes=piece)
        for name, reals in SUMS:
            path = os.path.join(work, "sum.csv")
            with open(path, "w", newline="", encoding="ascii") as f:
                csv.writer(f).writerows([i, 1, value] for i, value in enumerate(reals))
            failures += check(program, name, path, ",", 0, THREADS, columns=(2, 3))
    print(f"{failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
