#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test of the emulated build's tests: the emulated-avx512 preset built in
# build/planted-fault with COLVANE_PLANTED_FAULT, a fault in the emulated kit
# alone (library/kits/walk.h). The tests that hold every kit to the portable
# kit and to the reference must fail naming the emulated kit; then this script
# succeeds, printing the first failure.
#   tests/emulated/planted_fault.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/planted-fault
cd "$root"
cmake --preset emulated-avx512 -B "$build" -DCMAKE_CXX_FLAGS=-DCOLVANE_PLANTED_FAULT >/dev/null
cmake --build "$build" -j 4 --target scanner_test differential_test >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log"
  echo "the build with the planted fault failed: that proves nothing"
  exit 1
}
caught=0
for test in scanner_test differential_test; do
  log=$build/$test.log
  if "$build/tests/$test" --gtest_brief=1 >"$log" 2>&1; then
    echo "$test: the planted fault went unnoticed"
  elif grep -q 'AVX-512 (emulated)' "$log"; then
    echo "$test: caught the planted fault in the emulated kit:"
    grep -m 1 -A 8 'Failure$' "$log" | cut -c 1-200 || true
    caught=$((caught + 1))
  else
    tail -n 20 "$log"
    echo "$test failed without naming the emulated kit"
  fi
done
[ $caught -eq 2 ] || { echo "the planted fault was not caught by both tests"; exit 1; }
echo "the planted fault was caught"
