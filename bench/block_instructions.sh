#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions a 64-byte block in each kit's walks: block_instructions run
# under an instruction counter at two record sizes, the difference divided by
# the blocks between them (100 runs each). x86 kits are counted by callgrind
# (which runs no AVX-512: those kits are left out), ARM kits (64- and 32-bit)
# by qemu-user's trace of one instruction at a time. Counts, not timings.
#   bench/block_instructions.sh [linux build dir] [aarch64 build dir] [armhf build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
x86=${1:-build/default}/bench/block_instructions
arm=${2:-build/linux-aarch64}/bench/block_instructions
arm32=${3:-build/linux-armhf}/bench/block_instructions
small=2 large=34
# qemu-user and the target's root for each ARM build.
declare -A qemu=([arm]="qemu-aarch64 -L /usr/aarch64-linux-gnu"
  [arm32]="qemu-arm -L /usr/arm-linux-gnueabihf")

x86_count() { # kit walk blocks
  # A kit that this processor does not run exits 2 at once.
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$x86" "$@" 2>&1 || true; } |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
arm_count() { # arch kit walk blocks
  local log arch=$1 bin=$arm
  shift
  [ "$arch" = arm32 ] && bin=$arm32
  log=$(mktemp)
  ${qemu[$arch]} -singlestep -d exec,nochain -D "$log" "$bin" "$@" || true
  grep -c '^Trace' "$log"
  rm -f "$log"
}

printf '%-6s %-14s %8s %8s %8s %8s\n' arch kit count field quoted mixed
for arch in x86 arm arm32; do
  bin=$x86
  [ $arch = arm ] && bin=$arm
  [ $arch = arm32 ] && bin=$arm32
  [ -x "$bin" ] || continue
  if [ $arch = x86 ]; then mapfile -t names < <("$bin" names); else
    mapfile -t names < <(${qemu[$arch]} "$bin" names); fi
  for kit in "${!names[@]}"; do
    row=()
    for walk in count field quoted mixed; do
      if [ $arch = x86 ]; then
        a=$(x86_count $kit $walk $small) b=$(x86_count $kit $walk $large)
      else
        a=$(arm_count $arch $kit $walk $small) b=$(arm_count $arch $kit $walk $large)
      fi
      if [ -z "$a" ] || [ -z "$b" ] || [ "$a" = "$b" ]; then row=(); break; fi
      row+=("$(awk -v a="$a" -v b="$b" -v n=$((large - small)) 'BEGIN { printf "%.1f", (b - a) / 100 / n }')")
    done
    if [ ${#row[@]} -eq 4 ]; then
      printf '%-6s %-14s %8s %8s %8s %8s\n' "$arch" "${names[$kit]}" "${row[@]}"
    fi
  done
done
