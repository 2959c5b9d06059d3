#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a build for a bounded time on a copy of its seed
# corpus, JOBS at a time (default 1), and reports the executions of each; a
# fault fails the run, with its log and the input (as hex).
#   fuzz/run.sh <build dir> [seconds per target] [jobs]
set -euo pipefail
build=$1
seconds=${2:-60}
jobs=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target: its log, its summary line, and on a fault the log's end and the
# input as hex, all in its folder of $work.
fuzz_one() {
  local target=$1 name seeds=0 status=0
  name=$(basename "$target")
  mkdir -p "$work/$name/corpus"
  if [ -d "$here/corpus/$name" ]; then
    cp -r "$here/corpus/$name/." "$work/$name/corpus/"
    seeds=$(find "$here/corpus/$name" -type f | wc -l)
  fi
  echo "== $name for ${seconds}s ($seeds seeds)"
  "$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/$name/" "$work/$name/corpus" >"$work/$name/log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log" | tail -n 1)
  printf '%-20s %12s executions in %ss%s\n' "$name" "${execs:-?}" "$seconds" \
    "$([ "$status" -eq 0 ] || echo ', FAILED')" >"$work/$name/summary"
  if [ "$status" -ne 0 ]; then
    {
      echo "$name FAILED (exit $status):"
      tail -n 60 "$work/$name/log"
      for crash in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* "$work/$name"/oom-*; do
        [ -f "$crash" ] || continue
        echo "input $(basename "$crash"):"
        od -An -tx1 -v "$crash" | head -n 40
      done
    } >"$work/$name/fault"
  fi
  return "$status"
}

names=()
for target in "$build"/fuzz/fuzz_*; do [ -x "$target" ] && names+=("$(basename "$target")"); done
[ ${#names[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
export -f fuzz_one
export here seconds work
printf '%s\0' "${names[@]/#/$build/fuzz/}" | xargs -0 -n 1 -P "$jobs" bash -c 'fuzz_one "$0"' || true
failed=0
for name in "${names[@]}"; do
  echo "-- $name"
  grep -E '^(Done |stat::)' "$work/$name/log" || true
  if [ -f "$work/$name/fault" ]; then cat "$work/$name/fault"; failed=1; fi
done
echo
echo "fuzz: ${#names[@]} targets"
for name in "${names[@]}"; do echo "  $(cat "$work/$name/summary")"; done
exit "$failed"
