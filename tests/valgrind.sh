#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every unit-test program of a (non-sanitized) build under valgrind
# memcheck, JOBS at a time (default 1): any invalid access, use of
# uninitialised memory or leak fails it (valgrind.supp: the block loads that
# may pass a record's NUL).
#   tests/valgrind.sh <build dir> [jobs]
# Huge.* is left out (valgrind cannot hold those records for long enough to
# matter), and so is the 64 MiB record of Limits.MillionFieldsIn64MiB (the
# native builds and AddressSanitizer run it); the thread test runs one round
# (valgrind serialises the threads) and the random tests a fifth of their
# cases: memcheck looks for faults on the same code paths, not for results.
set -euo pipefail
build=$1
jobs=${2:-1}
supp=$(cd "$(dirname "$0")" && pwd)/valgrind.supp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One program; its report goes to $work/<name>.report, its status is the run's.
memcheck() {
  local program=$1 name status=0 errors heap
  name=$(basename "$program")
  COLVANE_THREAD_ROUNDS=1 COLVANE_SLOW_RUN=1 valgrind --error-exitcode=99 --suppressions="$supp" \
    --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --log-file="$work/$name.log" \
    "$program" --gtest_filter='-Huge.*:Limits.MillionFields*' --gtest_brief=1 >"$work/$name.out" 2>&1 || status=$?
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$work/$name.log" | tail -n 1)
  heap=$(sed -n 's/.*total heap usage: //p' "$work/$name.log" | tail -n 1)
  {
    printf '%-16s %s errors; heap: %s\n' "$name" "${errors:-?}" "${heap:-?}"
    grep -E 'definitely lost|indirectly lost|possibly lost|All heap blocks were freed' "$work/$name.log" |
      sed 's/^==[0-9]*== */    /' || true
    if [ "$status" -ne 0 ]; then
      echo "$name FAILED (exit $status)"
      cat "$work/$name.out" "$work/$name.log"
    fi
  } >"$work/$name.report"
  return "$status"
}

programs=()
for program in "$build"/tests/*_test; do [ -x "$program" ] && programs+=("$program"); done
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build/tests"; exit 1; }
export -f memcheck
export supp work
failed=0
printf '%s\0' "${programs[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'memcheck "$0"' || failed=1
for program in "${programs[@]}"; do cat "$work/$(basename "$program").report"; done
echo "valgrind: ${#programs[@]} programs"
exit "$failed"
