#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs sum_column on CSV files that Python's csv writer made and compares what
it prints with what Python's csv module reads from the same files; then holds
it to a table of small files whose results its comment and usage state.

    python3 sum_column_test.py path/to/sum_column [LINES]

The written files hold CR LF line ends (the writer's default), quoted fields
with commas and doubled quotes, empty number fields, lines far longer than a
typical fixed line buffer (up to 100 KiB), one file without a final line end
and one with a header line, read with --skip 1. Fields never hold a line end:
a Colvane record is one line.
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


def write(path, lines, rng, final_line_end=True, header=False):
    with open(path, "w", newline="", encoding="ascii") as f:
        writer = csv.writer(f)
        if header:
            writer.writerow(["id", "name", "price, in EUR", "qty", "note"])
        for i in range(lines):
            writer.writerow([i, text(rng)[:30], number(rng), rng.randint(0, 99), text(rng)])
    if not final_line_end:
        with open(path, "rb+") as f:
            f.seek(-2, os.SEEK_END)
            f.truncate()


def expected(path, skip=0):
    lines = empty = text_bytes = 0
    total = 0.0
    with open(path, newline="", encoding="ascii") as f:
        for row in list(csv.reader(f))[skip:]:
            lines += 1
            field = row[NUMBER_COLUMN - 1]
            if field:
                total += float(field)
            else:
                empty += 1
            text_bytes += len(row[TEXT_COLUMN - 1].encode())
    return lines, total, empty, text_bytes


# What the comment at the top of sum_column.c and its usage say, a row each:
# (name, the file's bytes, the arguments after the program, {file} standing for
# the file, the exit status, and a pattern that its standard output, or its
# standard error where the status is not 0, must hold).
CASES = [
    ("header line, skipped", b"id,name,price\n1,a,2.5\n2,bc,\"1,000\"\n",
     ["--skip", "1", "{file}", "3", "2"], 0,
     r"^2 lines, column 3 sums to 1002.5 \(0 empty\), column 2 holds 3 bytes$"),
    ("header line, read as data: the line, the column, the status and the text",
     b"id,name,price\n1,a,2.5\n", ["{file}", "3", "2"], 1,
     r"line 1, column 3: ST_NOTNUM .*field text \"price\""),
    ("quoted header line, read as data", b'"id","name","price"\n1,a,2.5\n', ["{file}", "3", "2"],
     1, r"line 1, column 3: ST_NOTNUM .*field text \"price\""),
    ("the field's text shows a tab as \\x09", b"1,a,4\t5\r\n", ["{file}", "3", "2"], 1,
     r'line 1, column 3: ST_NOTNUM .*field text "4\\x095"$'),
    ("the field's text is cut after 60 bytes", b"1,a," + b"x" * 70 + b"\r\n",
     ["{file}", "3", "2"], 1, r'line 1, column 3: ST_NOTNUM .*field text "x{60}"\.\.\. \(70 bytes\)'),
    ("skipping more lines than the file has", b"1,a,2\n", ["--skip", "5", "{file}", "3", "2"], 0,
     r"^0 lines, column 3 sums to 0 \(0 empty\)"),
    ("a NUL inside a line is a bad line, not the end of a record",
     b"3,4\x00garbage,9\n5,6\n", ["{file}", "1", "2"], 1,
     r"line 1: a NUL byte at byte 4; .*cannot be read"),
    ("a NUL in a skipped line is skipped with it", b"h\x00,x\n5,6\n",
     ["--skip", "1", "{file}", "1", "2"], 0, r"^1 lines, column 1 sums to 5 "),
    ("an unterminated quote makes the rest of the line one field: too few fields",
     b'1,2,3\n7,"3,4\n', ["{file}", "3", "1"], 1,
     r"line 2: the line has 2 fields, column 3 asked for \(a quote that is not closed"),
    ("an unterminated quote after the columns asked for: its field is text",
     b'1,2,"3,4\n5,6,7\n', ["{file}", "1", "3"], 0,
     r"^2 lines, column 1 sums to 6 \(0 empty\), column 3 holds 4 bytes$"),
    ("a short line without quotes", b"1,2,3\n4,5\n", ["{file}", "3", "1"], 1,
     r"line 2: the line has 2 fields, column 3 asked for$"),
    ("a column that is not a number", b"1,2\n", ["{file}", "x", "2"], 2,
     r'a column is a number from 1 up, not "x"\nusage: sum_column'),
    ("column 0", b"1,2\n", ["{file}", "1", "0"], 2, r'a column is a number from 1 up, not "0"'),
    ("a column with more after the digits", b"1,2\n", ["{file}", "3x", "2"], 2, r'not "3x"'),
    ("--skip that is not a number", b"1,2\n", ["--skip", "-1", "{file}", "1", "2"], 2,
     r'--skip takes a number of lines, 0 or more, not "-1"'),
    ("too few arguments", b"1,2\n", ["{file}", "1"], 2, r"^usage: sum_column \[--skip N\]"),
    ("a file that cannot be opened", None, ["{file}", "1", "2"], 1, r"."),
    ("--help states the unterminated quote", None, ["--help"], 0,
     r"A quote that is never closed makes the rest of its\s+line one field"),
]


def run_cases(program, work):
    failed = False
    for name, data, args, status, pattern in CASES:
        path = os.path.join(work, "case.csv")
        if os.path.exists(path):
            os.remove(path)
        if data is not None:
            with open(path, "wb") as f:
                f.write(data)
        run = subprocess.run([program] + [a.replace("{file}", path) for a in args],
                             capture_output=True)
        out = (run.stdout if status == 0 else run.stderr).decode("ascii", "replace").strip()
        out = out.replace("\r\n", "\n")
        if run.returncode != status or not re.search(pattern, out, re.MULTILINE):
            print(f"FAIL {name}: exit status {run.returncode} (want {status}), printed {out!r}, "
                  f"want {pattern!r}")
            failed = True
        else:
            print(f"ok   {name}")
    return failed


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20_000
    rng = random.Random(29)
    pattern = re.compile(r"^(\d+) lines, column \d+ sums to (\S+) \((\d+) empty\), "
                         r"column \d+ holds (\d+) bytes$")
    failed = False
    with tempfile.TemporaryDirectory(prefix="sum_column.") as work:
        for name, lines, final, skip in (("whole.csv", count, True, 0), ("cut.csv", 50, False, 0),
                                         ("header.csv", 50, True, 1)):
            path = os.path.join(work, name)
            write(path, lines, rng, final, header=skip > 0)
            run = subprocess.run([program, "--skip", str(skip), path, str(NUMBER_COLUMN),
                                  str(TEXT_COLUMN)], capture_output=True, text=True)
            out = run.stdout.strip()
            m = pattern.match(out)
            if run.returncode != 0 or not m:
                print(f"{name}: exit status {run.returncode}, printed {out!r}, {run.stderr!r}")
                failed = True
                continue
            got = (int(m.group(1)), float(m.group(2)), int(m.group(3)), int(m.group(4)))
            want = expected(path, skip)
            # Both sum the same correctly rounded doubles in the same order.
            print(f"{name}: sum_column {got}, Python's csv {want}")
            if got != want:
                failed = True
        failed = run_cases(program, work) or failed
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
