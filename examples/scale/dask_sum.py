#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scale_sum's job on Dask's distributed scheduler: one task per byte range.

    python3 dask_sum.py --library PATH/libcolvane_scale.so
        [--scheduler ADDRESS | --workers N] [--range-bytes BYTES]
        [--skip LINES] [--tab] FILE INT_COLUMN REAL_COLUMN

Each task is one call of the range reader, compiled as a shared library
(engine.c) and loaded with ctypes in the worker: it maps FILE, reads the lines
that start in its byte range and returns its result as opaque bytes. The
results are merged in the file's order by the same library here, and the
report is printed exactly as scale_sum prints it, whatever the number of
tasks or workers. The engine moves only offsets and results, never lines.

--scheduler connects to a running cluster (tcp://HOST:8786); FILE and the
library must then be at the same paths on every worker (shared storage).
Without it a local cluster of --workers processes (default 2) is started on
the loopback address alone, without dashboards, and stopped at the end.
The scheduler, the workers and the task count go to standard error.
"""
import argparse
import ctypes
import os
import sys
import tempfile

_libraries = {}  # one load of the library per process


def library(path):
    if path not in _libraries:
        lib = ctypes.CDLL(path)
        lib.scale_result_size.restype = ctypes.c_size_t
        lib.scale_read_file_range.argtypes = (ctypes.c_char_p, ctypes.c_uint64, ctypes.c_uint64,
                                              ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_void_p)
        lib.scale_merge.argtypes = (ctypes.c_void_p, ctypes.c_void_p)
        lib.scale_report.argtypes = (ctypes.c_void_p, ctypes.c_uint64, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t)
        _libraries[path] = lib
    return _libraries[path]


def read_range(library_path, path, begin, end, separator, int_column, real_column):
    """A task: the result of the lines that start in [begin, end), as bytes."""
    lib = library(library_path)
    result = ctypes.create_string_buffer(lib.scale_result_size())
    error = lib.scale_read_file_range(os.fsencode(path), begin, end, separator, int_column,
                                      real_column, result)
    if error:
        raise OSError(error, os.strerror(error), path)
    return result.raw


def byte_ranges(path, skip, range_bytes):
    """Ranges of range_bytes from the end of the skipped lines to the end."""
    with open(path, "rb") as f:
        for _ in range(skip):
            f.readline()  # up to and including an LF, as the range reader counts lines
        start = f.tell()
    size = os.path.getsize(path)
    return [(b, min(b + range_bytes, size)) for b in range(start, size, range_bytes)]


def run(client, args):
    separator = ord("\t") if args.tab else ord(",")
    path = os.path.abspath(args.file)
    lib_path = os.path.abspath(args.library)
    ranges = byte_ranges(path, args.skip, args.range_bytes)
    # Each task's key is a hash of its arguments (Dask's default), so that jobs on
    # other files or columns never share a result.
    futures = [client.submit(read_range, lib_path, path, begin, end, separator, args.int_column,
                             args.real_column) for begin, end in ranges]
    parts = client.gather(futures)
    lib = library(lib_path)
    size = lib.scale_result_size()
    total = ctypes.create_string_buffer(size)  # all zero: the empty result
    for part in parts:  # in the file's order
        lib.scale_merge(total, (ctypes.c_char * size).from_buffer_copy(part))
    report = ctypes.create_string_buffer(4096)
    lib.scale_report(total, args.skip, separator, args.int_column, args.real_column, report,
                     len(report))
    workers = client.scheduler_info()["workers"]
    print(f"dask: scheduler {client.scheduler.address}, {len(workers)} workers "
          f"({', '.join(sorted(workers))}), {len(ranges)} tasks", file=sys.stderr)
    sys.stdout.write(report.value.decode())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--library", required=True, help="libcolvane_scale.so")
    parser.add_argument("--scheduler", help="a running scheduler's address")
    parser.add_argument("--workers", type=int, default=2, help="local worker processes")
    parser.add_argument("--range-bytes", type=int, default=64 << 20)
    parser.add_argument("--skip", type=int, default=0, help="lines to skip (a header)")
    parser.add_argument("--tab", action="store_true", help="tab-separated")
    parser.add_argument("file")
    parser.add_argument("int_column", type=int)
    parser.add_argument("real_column", type=int)
    args = parser.parse_args()
    if args.range_bytes < 1:
        parser.error("--range-bytes must be at least 1")
    from distributed import Client, LocalCluster  # Debian: python3-distributed

    if args.scheduler:
        with Client(args.scheduler) as client:
            run(client, args)
        return
    with tempfile.TemporaryDirectory(prefix="dask_sum.") as scratch, \
            LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                         host="127.0.0.1", dashboard_address=None,
                         local_directory=scratch) as cluster, \
            Client(cluster) as client:
        run(client, args)


if __name__ == "__main__":
    main()
