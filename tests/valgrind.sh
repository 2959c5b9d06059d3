#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every unit-test program of a (non-sanitized) build under valgrind
# memcheck: any invalid access, use of uninitialised memory or leak fails it.
# valgrind.supp covers the block loads that may pass a record's NUL (see there).
#   tests/valgrind.sh <build dir>
# The records longer than 2 GiB (Huge.*) are left out: valgrind cannot hold
# them in its address space for long enough to matter. The thread test runs
# one round instead of forty: valgrind serialises the threads anyway.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
ran=0
for program in "$build"/tests/*_test; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  log="$work/$name.log"
  status=0
  COLVANE_THREAD_ROUNDS=1 valgrind --error-exitcode=99 --suppressions="$(dirname "$0")/valgrind.supp" --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --log-file="$log" \
    "$program" --gtest_filter='-Huge.*' --gtest_brief=1 >"$work/$name.out" 2>&1 || status=$?
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
  heap=$(sed -n 's/.*total heap usage: //p' "$log" | tail -n 1)
  printf '%-16s %s errors; heap: %s\n' "$name" "${errors:-?}" "${heap:-?}"
  grep -E 'definitely lost|indirectly lost|possibly lost|All heap blocks were freed' "$log" |
    sed 's/^==[0-9]*== */    /' || true
  if [ "$status" -ne 0 ]; then
    echo "$name FAILED (exit $status)"
    cat "$work/$name.out" "$log"
    failed=1
  fi
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "no test programs in $build/tests"; exit 1; }
echo "valgrind: $ran programs"
exit "$failed"
