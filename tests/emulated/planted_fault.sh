#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test of the emulated build's tests. Applies planted_fault.patch (the
# AVX-512 kit keeps one quote bit too many) to a scratch copy of the work
# tree's tracked files in build/planted-fault/, builds the emulated-avx512
# preset there and runs its tests. The build must succeed and the tests must
# fail: then this script succeeds, printing the tests that failed.
#   tests/emulated/planted_fault.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$root/build/planted-fault
rm -rf "$scratch"
mkdir -p "$scratch"
git -C "$root" ls-files -z | tar -C "$root" --null -T - -cf - | tar -C "$scratch" -xf -
if ! patch -d "$scratch" -p1 --batch --forward <"$root/tests/emulated/planted_fault.patch"; then
  echo "planted_fault.patch no longer applies to library/: plant the fault again"
  exit 1
fi
cd "$scratch"
cmake --preset emulated-avx512 >/dev/null
cmake --build --preset emulated-avx512 >build/build.log 2>&1 || {
  tail -n 40 build/build.log
  echo "the build with the planted fault failed: that proves nothing"
  exit 1
}
if ctest --preset emulated-avx512 >build/test.log 2>&1; then
  tail -n 20 build/test.log
  echo "the planted fault went unnoticed: every emulated test passed"
  exit 1
fi
# The first failure as the test reported it, then CTest's summary.
grep -m 1 -B 2 -A 12 'Failure$' build/test.log || true
sed -n '/tests passed, /,$p' build/test.log
echo "the planted fault was caught"
