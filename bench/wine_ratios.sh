#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows DLLs beside the Linux library: runs the timing program of each build
# on the same records, the Linux one natively and timing.exe under Wine with the
# Colvane.dll it was built with beside it, then prints each measure's time on
# every build and the Windows / Linux ratios, for the exports and for every kit
# the processor runs. It asserts nothing about the figures; it stops only when
# the builds did not time the same records or did not give the same results,
# since the ratios would then mean nothing.
#
# usage: bench/wine_ratios.sh [--rounds N] [timing options, e.g. --min-time 2]
# --rounds N runs the builds N times in turn (default 1) and keeps each
# measure's fastest round, so that a busy moment of the machine during one
# build's run does not show as a ratio.
# The builds are build/default, build/windows-x64 and build/windows-x86 (the
# presets' folders), or those of COLVANE_LINUX_BUILD, COLVANE_WIN64_BUILD and
# COLVANE_WIN32_BUILD; a Windows build that is missing is left out. Wine runs in
# the WINEPREFIX of the environment, or else in a fresh one of its own that is
# removed at the end (never in ~/.wine).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=1
if [ "${1:-}" = --rounds ]; then
  rounds=${2:?--rounds needs a number}
  shift 2
fi
linux=${COLVANE_LINUX_BUILD:-build/default}/bench/timing
declare -A windows=([x64]=${COLVANE_WIN64_BUILD:-build/windows-x64}/bin/timing.exe
  [x86]=${COLVANE_WIN32_BUILD:-build/windows-x86}/bin/timing.exe)
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [ ! -x "$linux" ]; then
  echo "wine_ratios: no $linux (build the default preset first)" >&2
  exit 2
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/colvane-ratios.XXXXXX")
own_prefix=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  if [ -n "$own_prefix" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$own_prefix"
  fi
  rm -rf "$out"
}
trap cleanup EXIT
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=$(mktemp -d "${TMPDIR:-/tmp}/colvane-wine.XXXXXX")
  export WINEPREFIX=$own_prefix
  unset DISPLAY WAYLAND_DISPLAY
fi

runs=(linux)
for arch in x64 x86; do
  exe=${windows[$arch]}
  if [ -f "$exe" ] && [ -f "$(dirname "$exe")/Colvane.dll" ]; then
    runs+=("$arch")
  else
    echo "timing: windows-$arch left out (no $exe with Colvane.dll beside it)"
  fi
done

# One after the other, so that no run disturbs another's figures. Each run times
# the exports and every kit that the processor runs (rows named "<kit> kit/...").
# The timing program's exit status is left to the checks below, which name the
# rows at fault.
for ((round = 1; round <= rounds; ++round)); do
  for r in "${runs[@]}"; do
    if [ "$r" = linux ]; then
      echo "timing, round $round: linux ($linux)"
      "$linux" --tsv "$@" >"$out/$r.$round" || true
    else
      exe=${windows[$r]}
      echo "timing, round $round: windows-$r ($exe, under Wine)"
      # Wine's C runtime ends lines with CR LF.
      { wine "$exe" --tsv "$@" || true; } | tr -d '\r' >"$out/$r.$round"
    fi
  done
done

# The same records everywhere, by the checksum each run prints.
status=0
sum=$(awk -F'\t' '$1 == "# records" { print $2 }' "$out/linux.1")
for f in "$out"/*.*; do
  s=$(awk -F'\t' '$1 == "# records" { print $2 }' "$f")
  if [ "$s" != "$sum" ]; then
    echo "wine_ratios: $(basename "$f") timed other records (checksum $s, linux $sum)" >&2
    status=1
  fi
done

echo
grep '^# shape' "$out/linux.1" | cut -f2- | tr '\t' ' ' | sed 's/^/shape /'
# measure, ns on Linux, then ns and the ratio to Linux for each Windows build,
# each the fastest of the rounds; a result hash that differs from Linux's, or
# from one round to the next, marks the row.
awk -F'\t' -v runs="${runs[*]}" -v rounds="$rounds" -v dir="$out" '
  BEGIN {
    n = split(runs, run, " ")
    for (k = 1; k <= n; ++k)
      for (j = 1; j <= rounds; ++j) {
        file = dir "/" run[k] "." j
        while ((getline line < file) > 0) {
          if (line ~ /^#/) continue
          split(line, f, "\t")
          m = f[1]
          if (k == 1 && j == 1) order[++rows] = m
          if (!((k, m) in ns) || f[2] + 0 < ns[k, m] + 0) ns[k, m] = f[2]
          if (!((k, m) in hash)) hash[k, m] = f[3]
          else if (hash[k, m] != f[3]) bad[k, m] = "unstable"
          if (f[4] != "") bad[k, m] = f[4]
          if (f[5] != "") bad[k, m] = bad[k, m] "," f[5]
        }
        close(file)
      }
    printf "%-44s %10s", "measure", "linux ns"
    for (k = 2; k <= n; ++k) printf " %12s %8s", "win-" run[k] " ns", "ratio"
    printf "\n"
    for (i = 1; i <= rows; ++i) {
      m = order[i]
      printf "%-44s %10.2f", m, ns[1, m]
      note = ""
      if ((1, m) in bad) { note = note " linux:" bad[1, m]; failed = 1 }
      for (k = 2; k <= n; ++k) {
        if (!((k, m) in ns)) { printf " %12s %8s", "-", "-"; continue }
        ratio = ns[1, m] > 0 ? ns[k, m] / ns[1, m] : 0
        printf " %12.2f %8.2f", ns[k, m], ratio
        if (hash[k, m] != hash[1, m]) { note = note " " run[k] ":results-differ"; failed = 1 }
        if ((k, m) in bad) { note = note " " run[k] ":" bad[k, m]; failed = 1 }
      }
      printf "%s\n", note
    }
    exit failed ? 1 : 0
  }' || status=1
[ $status -eq 0 ] || echo "wine_ratios: the builds do not agree (see above)" >&2
exit $status
