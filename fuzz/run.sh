#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a build for a bounded time on a copy of its seed
# corpus, and reports the executions of each.
#   fuzz/run.sh <build dir> [seconds per target]
# A target that finds a fault fails the run; its log and the input that
# triggered it (as hex) are printed.
set -euo pipefail
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
summary=()
failed=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$work/$name/corpus"
  mkdir -p "$corpus"
  seeds=0
  if [ -d "$here/corpus/$name" ]; then
    cp -r "$here/corpus/$name/." "$corpus/"
    seeds=$(find "$here/corpus/$name" -type f | wc -l)
  fi
  log="$work/$name/log"
  echo "== $name for ${seconds}s ($seeds seeds)"
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/$name/" "$corpus" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  grep -E '^(Done |stat::)' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "$name FAILED (exit $status):"
    tail -n 60 "$log"
    for crash in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* "$work/$name"/oom-*; do
      [ -f "$crash" ] || continue
      echo "input $(basename "$crash"):"
      od -An -tx1 -v "$crash" | head -n 40
    done
    failed=1
  fi
  summary+=("$(printf '%-20s %12s executions in %ss%s' "$name" "${execs:-?}" "$seconds" \
    "$([ "$status" -eq 0 ] || echo ', FAILED')")")
done
echo
echo "fuzz: ${#summary[@]} targets"
for line in "${summary[@]}"; do echo "  $line"; done
[ ${#summary[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
exit "$failed"
