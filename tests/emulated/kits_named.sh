#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# After the tests of a build have run: checks, in CTest's log of that run, that
# each test that holds kits to the same results names the kit (by default the
# AVX-512 kit) among the kits it ran (its "kits run:" line), and prints those
# lines.
#   tests/emulated/kits_named.sh <build dir> [<kit name>]
set -euo pipefail
log=$1/Testing/Temporary/LastTest.log
kit=${2:-AVX-512}
[ -f "$log" ] || { echo "no CTest log at $log: run the tests first"; exit 1; }
tests=(Scanner.EveryKitReadsAsThePortableKitDoes Scanner.BlockLoadsStayInTheNulsPage
  Differential.EveryExportAgreesWithTheReference fuzz_replay_fuzz_differential
  fuzz_replay_fuzz_text fuzz_replay_fuzz_numbers fuzz_replay_fuzz_fixed)
# Where qemu-user was found: the scanner's tests on a processor without AVX-512.
optional=(scanner_on_zen2)
# "<test>: <kits>" for every "kits run:" line of the log.
lines=$(awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 }
             /^kits run: / { sub(/^kits run: /, ""); print name ": " $0 }' "$log")
for t in "${optional[@]}"; do
  grep -q "^[0-9]*/[0-9]* Testing: $t\$" "$log" && tests+=("$t")
done
failed=0
for t in "${tests[@]}"; do
  line=$(awk -v t="$t" 'index($0, t ": ") == 1' <<<"$lines" | head -n 1)
  if [ -z "$line" ]; then
    echo "$t: did not run, or named no kits"
    failed=1
  elif [[ "$line" != *"$kit"* ]]; then
    echo "$line   <- no $kit kit"
    failed=1
  else
    echo "$line"
  fi
done
exit "$failed"
