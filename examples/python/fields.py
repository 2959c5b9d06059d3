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

_int, _ptr = ctypes.c_int, ctypes.POINTER
_record = ctypes.c_char_p
# Every export of the library, as colvane.h declares it: (argument types,
# result type). Text outputs are c_char_p buffers made by
# ctypes.create_string_buffer; numeric outputs are pointers (ctypes.byref).
EXPORTS = {
    "CSV_sget": ((_record, ctypes.c_char_p, _int), _int),
    "TAB_sget": ((_record, ctypes.c_char_p, _int), _int),
    "CSV_len": ((_record, _int), _int),
    "TAB_len": ((_record, _int), _int),
    "CSV_iget": ((_record, _ptr(ctypes.c_int), _int), _int),
    "TAB_iget": ((_record, _ptr(ctypes.c_int), _int), _int),
    "CSV_lget": ((_record, _ptr(ctypes.c_int), _int), _int),
    "TAB_lget": ((_record, _ptr(ctypes.c_int), _int), _int),
    "CSV_fget": ((_record, _ptr(ctypes.c_float), _int), _int),
    "TAB_fget": ((_record, _ptr(ctypes.c_float), _int), _int),
    "CSV_dget": ((_record, _ptr(ctypes.c_double), _int), _int),
    "TAB_dget": ((_record, _ptr(ctypes.c_double), _int), _int),
    "CSV_count": ((_record,), _int),
    "TAB_count": ((_record,), _int),
    # The load entry: it does nothing and returns 1; only a loader calls it.
    "DllMain": ((ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p), _int),
    "CSV_version": ((), _int),
    "FL_sget": ((_record, ctypes.c_char_p, _int, _int), _int),
    "FL_iget": ((_record, _ptr(ctypes.c_int), _int, _int), _int),
    "FL_lget": ((_record, _ptr(ctypes.c_int), _int, _int), _int),
    "FL_fget": ((_record, _ptr(ctypes.c_float), _int, _int, _int), _int),
    "FL_dget": ((_record, _ptr(ctypes.c_double), _int, _int, _int), _int),
}


def load(path=None):
    path = (path or os.environ.get("COLVANE_LIBRARY")
            or ctypes.util.find_library("Colvane" if sys.platform == "win32" else "colvane"))
    if not path:
        sys.exit("fields.py: Colvane not found; give the library's path")
    # 32-bit Windows exports use stdcall; WinDLL is the same as CDLL elsewhere there.
    lib = (ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL)(path)
    for name, (argtypes, restype) in EXPORTS.items():
        fn = getattr(lib, name)
        fn.argtypes = argtypes
        fn.restype = restype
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
