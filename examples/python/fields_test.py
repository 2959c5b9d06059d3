#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the declarations of fields.py to the library: every export of
library/exports.txt is declared, and each one, called through its declaration,
gives the known result of a row.

    python3 fields_test.py path/to/exports.txt path/to/libcolvane.so.1
"""
import ctypes
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fields  # noqa: E402

LINE = b'7,"Tokyo, Station","1,000",22.75\n'
TABS = b'7\t"a\tb"\t12.5\n'
FIXED = b'AB  0123-125\n'
TEXT, INT, FLOAT, DOUBLE = "text", ctypes.c_int, ctypes.c_float, ctypes.c_double

# (export, record, output kind or None, further arguments, status, value).
# The float rows use values that single precision holds exactly, so that a
# float read through a double's declaration (or the reverse) fails its row.
ROWS = [
    ("CSV_sget", LINE, TEXT, (2,), 0, b"Tokyo, Station"),
    ("TAB_sget", TABS, TEXT, (2,), 0, b"a\tb"),
    ("CSV_len", LINE, None, (2,), 14, None),
    ("TAB_len", TABS, None, (9,), -3, None),
    ("CSV_iget", LINE, INT, (3,), 0, 1000),
    ("TAB_iget", TABS, INT, (1,), 0, 7),
    ("CSV_lget", LINE, INT, (3,), 0, 1000),
    ("TAB_lget", TABS, INT, (2,), -4, 0),
    ("CSV_fget", LINE, FLOAT, (4,), 0, 22.75),
    ("TAB_fget", TABS, FLOAT, (3,), 0, 12.5),
    ("CSV_dget", LINE, DOUBLE, (4,), 0, 22.75),
    ("TAB_dget", TABS, DOUBLE, (3,), 0, 12.5),
    ("CSV_count", LINE, None, (), 4, None),
    ("TAB_count", TABS, None, (), 3, None),
    ("DllMain", None, None, (None, 1, None), 1, None),
    ("CSV_version", None, None, (), 93, None),
    ("FL_sget", FIXED, TEXT, (1, 2), 0, b"AB"),
    ("FL_iget", FIXED, INT, (5, 4), 0, 123),
    ("FL_lget", FIXED, INT, (9, 4), 0, -125),
    ("FL_fget", FIXED, FLOAT, (9, 4, 2), 0, -1.25),
    ("FL_dget", FIXED, DOUBLE, (5, 4, 2), 0, 1.23),
]


def call(lib, name, record, kind, more):
    fn = getattr(lib, name)
    if record is None:
        return fn(*more), None
    if kind is None:
        return fn(record, *more), None
    if kind == TEXT:
        out = ctypes.create_string_buffer(len(record) + 1)
        return fn(record, out, *more), out.value
    out = kind()
    return fn(record, ctypes.byref(out), *more), out.value


def main():
    exports_txt, library = sys.argv[1], sys.argv[2]
    with open(exports_txt, encoding="ascii") as f:
        names = [line.split()[1] for line in f if line.strip() and not line.startswith("#")]
    failures = []
    if sorted(names) != sorted(fields.EXPORTS):
        failures.append(f"fields.EXPORTS {sorted(fields.EXPORTS)} != exports.txt {sorted(names)}")
    if sorted(names) != sorted(row[0] for row in ROWS):
        failures.append("the rows do not call every export once")
    lib = fields.load(library)
    for name, record, kind, more, status, value in ROWS:
        try:
            got_status, got = call(lib, name, record, kind, more)
        except ctypes.ArgumentError as e:  # the declaration takes other types
            failures.append(f"{name}{more}: {e}")
            continue
        same = got == value or (isinstance(value, float) and math.isclose(got, value))
        if got_status != status or not same:
            failures.append(f"{name}{more}: status {got_status}, value {got!r}; "
                            f"want {status}, {value!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(ROWS)} exports called through fields.py's declarations, "
          f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
