#!/usr/bin/env bash
# The Windows DLLs beside the Linux library: runs the timing program of each build
# on the same records, the Linux one natively and timing.exe under Wine with the
# Colvane.dll it was built with beside it, then prints each measure's time on
# every build and the Windows / Linux ratios. It asserts nothing about the
# figures; it stops only when the builds did not time the same records or did
# not give the same results, since the ratios would then mean nothing.
#
# usage: bench/wine_ratios.sh [timing options, e.g. --min-time 2]
# The builds are build/default, build/windows-x64 and build/windows-x86 (the
# presets' folders), or those of COLVANE_LINUX_BUILD, COLVANE_WIN64_BUILD and
# COLVANE_WIN32_BUILD; a Windows build that is missing is left out. Wine runs in
# the WINEPREFIX of the environment, or else in a fresh one of its own that is
# removed at the end (never in ~/.wine).
set -euo pipefail
cd "$(dirname "$0")/.."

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

# One after the other, so that no run disturbs another's figures.
echo "timing: linux ($linux)"
"$linux" "$@" >"$out/linux"
runs=(linux)
for arch in x64 x86; do
  exe=${windows[$arch]}
  if [ ! -f "$exe" ] || [ ! -f "$(dirname "$exe")/Colvane.dll" ]; then
    echo "timing: windows-$arch left out (no $exe with Colvane.dll beside it)"
    continue
  fi
  echo "timing: windows-$arch ($exe, under Wine)"
  # Wine's C runtime ends lines with CR LF.
  wine "$exe" "$@" | tr -d '\r' >"$out/$arch"
  runs+=("$arch")
done

# The same records everywhere, by the checksum each run prints.
status=0
sum=$(awk -F'\t' '$1 == "# records" { print $2 }' "$out/linux")
for r in "${runs[@]}"; do
  s=$(awk -F'\t' '$1 == "# records" { print $2 }' "$out/$r")
  if [ "$s" != "$sum" ]; then
    echo "wine_ratios: $r timed other records (checksum $s, linux $sum)" >&2
    status=1
  fi
done

echo
grep '^# shape' "$out/linux" | cut -f2- | tr '\t' ' ' | sed 's/^/shape /'
# measure, ns on Linux, then ns and the ratio to Linux for each Windows build; a
# result hash that differs from Linux's marks the row.
awk -F'\t' -v runs="${runs[*]}" -v dir="$out" '
  BEGIN {
    n = split(runs, run, " ")
    for (k = 1; k <= n; ++k) {
      file = dir "/" run[k]
      while ((getline line < file) > 0) {
        if (line ~ /^#/) continue
        split(line, f, "\t")
        if (k == 1) order[++rows] = f[1]
        ns[k, f[1]] = f[2]
        hash[k, f[1]] = f[3]
        if (f[4] != "") bad[k, f[1]] = f[4]
      }
    }
    printf "%-28s %10s", "measure", "linux ns"
    for (k = 2; k <= n; ++k) printf " %12s %8s", "win-" run[k] " ns", "ratio"
    printf "\n"
    for (i = 1; i <= rows; ++i) {
      m = order[i]
      printf "%-28s %10.2f", m, ns[1, m]
      note = ""
      if ((1, m) in bad) note = note " linux:" bad[1, m]
      for (k = 2; k <= n; ++k) {
        if (!((k, m) in ns)) { printf " %12s %8s", "-", "-"; continue }
        r = ns[1, m] > 0 ? ns[k, m] / ns[1, m] : 0
        printf " %12.2f %8.2f", ns[k, m], r
        if (hash[k, m] != hash[1, m]) { note = note " " run[k] ":results-differ"; failed = 1 }
        if ((k, m) in bad) note = note " " run[k] ":" bad[k, m]
      }
      printf "%s\n", note
    }
    exit failed ? 1 : 0
  }' || status=1
[ $status -eq 0 ] || echo "wine_ratios: the builds do not agree (see above)" >&2
exit $status
