#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the manual pages of man/man3 into DIR, as Debian installs pages:
# each compressed with gzip -9n (no name, no time stamp), a family's other
# names (in man/man3 `.so` requests, which `man -l` follows there) as symbolic
# links to its page. The install runs it (cmake/install.cmake).
#   scripts/install_man.sh DIR
set -eu
pages=$(cd "$(dirname "$0")/../man/man3" && pwd)
dir=$1
mkdir -p "$dir"
for page in "$pages"/*.3; do
  name=$(basename "$page" .3)
  target=$(sed -n '1s|^\.so man3/\([A-Za-z_]*\)\.3$|\1|p' "$page")
  rm -f "$dir/$name.3" "$dir/$name.3.gz"
  if [ -n "$target" ] && [ "$(wc -l <"$page")" -le 1 ]; then
    ln -s "$target.3.gz" "$dir/$name.3.gz"
  else
    gzip -9n -c "$page" >"$dir/$name.3.gz"
  fi
  echo "-- Installing: $dir/$name.3.gz"
done
