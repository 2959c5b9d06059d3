#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads fields of a CSV line through Colvane's C API with ctypes.

    python3 fields.py [path/to/libcolvane.so.1 | Colvane.dll]

Without an argument the library is taken from the COLVANE_LIBRARY environment
variable, or else looked up on the system as "colvane" ("Colvane" on Windows).
"""
import ctypes
import ctypes.util
import os
import sys

ST_OK = 0


def load(path=None):
    path = (path or os.environ.get("COLVANE_LIBRARY")
            or ctypes.util.find_library("Colvane" if sys.platform == "win32" else "colvane"))
    if not path:
        sys.exit("fields.py: Colvane not found; give the library's path")
    # 32-bit Windows exports use stdcall; WinDLL is the same as CDLL elsewhere there.
    lib = (ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL)(path)
    record = ctypes.c_char_p
    for name, out in (("sget", ctypes.c_char_p), ("iget", ctypes.POINTER(ctypes.c_int)),
                      ("dget", ctypes.POINTER(ctypes.c_double))):
        for layout in ("CSV", "TAB"):
            fn = getattr(lib, f"{layout}_{name}")
            fn.argtypes = (record, out, ctypes.c_int)
            fn.restype = ctypes.c_int
    for layout in ("CSV", "TAB"):
        fn = getattr(lib, f"{layout}_count")
        fn.argtypes = (record,)
        fn.restype = ctypes.c_int
    lib.CSV_version.argtypes = ()
    lib.CSV_version.restype = ctypes.c_int
    return lib


def text(lib, line, n):
    """Field n as bytes, or None; a field is never longer than its line."""
    out = ctypes.create_string_buffer(len(line) + 1)
    return out.value if lib.CSV_sget(line, out, n) == ST_OK else None


def integer(lib, line, n):
    out = ctypes.c_int()
    return out.value if lib.CSV_iget(line, ctypes.byref(out), n) == ST_OK else None


def real(lib, line, n):
    out = ctypes.c_double()
    return out.value if lib.CSV_dget(line, ctypes.byref(out), n) == ST_OK else None


def main():
    lib = load(sys.argv[1] if len(sys.argv) > 1 else None)
    # Records are bytes: the library reads 8-bit text, whatever its encoding.
    line = b'7,"Tokyo, Station","1,000",22.75\n'
    name = text(lib, line, 2).decode("latin-1")
    print(f"{name}: {integer(lib, line, 3)} at {real(lib, line, 4):.2f}, "
          f"{lib.CSV_count(line)} fields")
    print(f"field 9: {integer(lib, line, 9)}")
    print(f"version {lib.CSV_version()}")


if __name__ == "__main__":
    main()
