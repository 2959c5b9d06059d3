#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One command for the scaling figures: runs scale_bench on a file it makes,
prints the table in Markdown and draws the plot.

    python3 bench/scale_figures.py [--build build/default] [--mb 1024]
        [--file /dev/shm/colvane-scale.csv] [--runs 5] [--threads 1,2,4]
        [--png docs/scale_throughput.png] [--keep]

The file (about --mb megabytes of CSV, a fixed seed) is written where --file
says, /dev/shm by default: tmpfs, so it is in memory, the page cache itself,
and is removed at the end unless --keep. The table gives, for each thread
count, the job's GB/s and its speed-up over one thread against the goal of
0.8 x N, the two floors of the same run (the same threads finding the line
ends, and reading the bytes), and whether the goal is met: a speed-up of at
least 0.8 x N, or, once the line-end floor binds, a job within 1.2 times
that floor; and the cores the job had (its processor time over its wall
time: less than the thread count where other work kept its threads
waiting). The machine and its load (before and after) head the table.
The plot needs matplotlib (Debian: python3-matplotlib) in the interpreter
that runs this script.
"""
import argparse
import os
import platform
import subprocess
import sys


def machine(path):
    model = "?"
    with open("/proc/cpuinfo", encoding="utf-8") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    mounts = []
    with open("/proc/mounts", encoding="utf-8") as f:
        for line in f:
            device, point, kind = line.split()[:3]
            if os.path.abspath(path).startswith(point.rstrip("/") + "/"):
                mounts.append((len(point), kind, point))
    kind, point = max(mounts)[1:] if mounts else ("?", "?")
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return (f"{model}, {os.cpu_count()} processors online, {memory:.0f} GiB, "
            f"Linux {platform.release()}; the file on {point} ({kind})")


def load():
    with open("/proc/loadavg", encoding="utf-8") as f:
        return " ".join(f.read().split()[:3])


def run_bench(args):
    program = os.path.join(args.build, "bench", "scale_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the target colvane_scale_bench first "
                 "(cmake --workflow --preset test builds it)")
    command = [program, "--file", args.file,
               "--make", str(args.mb), "--runs", str(args.runs)]
    if args.threads:
        command += ["--threads", args.threads]
    try:
        run = subprocess.run(command, capture_output=True, text=True)
    finally:
        if not args.keep and os.path.exists(args.file):
            os.remove(args.file)
    if run.returncode != 0:
        sys.exit(f"scale_bench failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    comments = [line[2:] for line in run.stdout.splitlines() if line.startswith("# ")]
    table = [line.split("\t") for line in run.stdout.splitlines() if line[:1].isdigit()]
    rows = [(int(r[0]), float(r[4]), float(r[5]), float(r[6]), float(r[7])) for r in table]
    return rows, comments


def markdown(rows):
    one = rows[0][1] if rows[0][0] == 1 else None
    out = ["| threads | job GB/s | speed-up | goal 0.8 x N | line ends GB/s | bytes GB/s "
           "| line ends / job | goal | cores the job had |",
           "|---:|---:|---:|---:|---:|---:|---:|---|---:|"]
    for n, job, line_ends, data, cores in rows:
        speedup = job / one if one else float("nan")
        bound = line_ends / job
        met = speedup >= 0.8 * n or bound <= 1.2
        out.append(f"| {n} | {job:.3f} | {speedup:.2f} | {0.8 * n:.1f} | {line_ends:.2f} "
                   f"| {data:.2f} | {bound:.1f} | {'met' if met else 'missed'} | {cores:.1f} |")
    return "\n".join(out)


def plot(rows, title, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit(f"the plot needs matplotlib (Debian: python3-matplotlib) in {sys.executable}")
    n = [r[0] for r in rows]
    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4.5))
    for k, label, style in ((2, "line ends (memchr)", "s-"), (3, "bytes (a sum)", "^-"),
                            (1, "job (CSV_iget + CSV_dget)", "o-")):
        left.plot(n, [r[k] for r in rows], style, label=label)
    left.set(xlabel="threads", ylabel="GB/s", yscale="log", title="throughput")
    left.legend()
    left.grid(True, which="both", alpha=0.3)
    one = rows[0][1]
    right.plot(n, [r[1] / one for r in rows], "o-", label="job")
    right.plot(n, n, ":", color="gray", label="N")
    right.plot(n, [0.8 * x for x in n], "--", color="gray", label="goal 0.8 x N")
    right.set(xlabel="threads", ylabel="speed-up over one thread", title="the job's speed-up")
    right.legend()
    right.grid(True, alpha=0.3)
    fig.suptitle(title, fontsize=9)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--file", default="/dev/shm/colvane-scale.csv")
    parser.add_argument("--mb", type=float, default=1024)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--threads", help="a list such as 1,2,4 (default 1 to every processor)")
    parser.add_argument("--png", default=os.path.join(os.path.dirname(__file__), "..", "docs",
                                                      "scale_throughput.png"))
    parser.add_argument("--keep", action="store_true", help="keep the file")
    args = parser.parse_args()
    where = machine(args.file)
    before = load()
    rows, comments = run_bench(args)
    after = load()
    print(f"Machine: {where}.")
    print(f"Load average (1, 5, 15 min): {before} before, {after} after.")
    for line in comments:
        print(f"    {line}")
    print()
    print(markdown(rows))
    size = comments[0].split(": ", 1)[1].split(" bytes")[0] if comments else "?"
    plot(rows, f"{where}\n{size} bytes of CSV, load {before} before, {after} after", args.png)
    print(f"\nplot: {os.path.normpath(args.png)}")


if __name__ == "__main__":
    main()
