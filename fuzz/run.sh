#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a build for a bounded time on a copy of its seed
# corpus, JOBS at a time (default 1), and reports the executions of each; a
# fault fails the run, with its log and the input (as hex).
#   fuzz/run.sh <build dir> [seconds] [jobs]
# SECONDS is one number for every target (default 60), or a list such as
# fuzz_a=60,fuzz_b=30 that gives every target of the build its own, run in
# the list's order (longest first, JOBS share the time best).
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
  local target=$1 seconds=$2 name seeds=0 status=0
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
  edges=$(sed -n 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*cov: \([0-9]*\).*/\1/p' "$work/$name/log" | tail -n 1)
  printf '%-20s %12s executions, %5s edges in %ss%s\n' "$name" "${execs:-?}" "${edges:-?}" \
    "$seconds" "$([ "$status" -eq 0 ] || echo ', FAILED')" >"$work/$name/summary"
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

built=()
for target in "$build"/fuzz/fuzz_*; do [ -x "$target" ] && built+=("$(basename "$target")"); done
[ ${#built[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
# The targets in the order they run, each with its seconds.
names=() times=()
if [[ $seconds == *=* ]]; then
  IFS=, read -ra pairs <<<"$seconds"
  for pair in "${pairs[@]}"; do
    [ -x "$build/fuzz/${pair%%=*}" ] || { echo "no fuzz target ${pair%%=*} in $build/fuzz"; exit 1; }
    names+=("${pair%%=*}") times+=("${pair#*=}")
  done
  for name in "${built[@]}"; do
    [[ " ${names[*]} " == *" $name "* ]] || { echo "$name is given no seconds"; exit 1; }
  done
else
  names=("${built[@]}")
  for _ in "${built[@]}"; do times+=("$seconds"); done
fi
export -f fuzz_one
export here work
for i in "${!names[@]}"; do printf '%s\0%s\0' "$build/fuzz/${names[i]}" "${times[i]}"; done |
  xargs -0 -n 2 -P "$jobs" bash -c 'fuzz_one "$0" "$1"' || true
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
