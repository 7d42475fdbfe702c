#!/usr/bin/env bash
# Run by hand after a build: how long the payload takes to make, how big the
# archive and the installer are, and how long and how much memory a silent
# install takes, beside bsdtar unpacking the same archive.
#   bash installer/payload/bench.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d /tmp/voldrane-installer-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

rm -f "$build/installer/payload/layout.stamp"
start=$(date +%s.%N)
cmake --build "$build" --target voldrane-installeur >/dev/null
echo "payload and installer build: $(echo "$(date +%s.%N) - $start" | bc) s"
echo "archive: $(stat -c %s "$build/installer/payload/payload.zip") bytes, $(bsdtar -tf "$build/installer/payload/payload.zip" | wc -l) entries"
echo "installer: $(stat -c %s "$build/installer/voldrane-installeur") bytes"

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"
/usr/bin/time -f "silent install: %e s, peak memory %M KiB" "$build/installer/voldrane-installeur" /S >/dev/null
mkdir -p "$work/bsdtar"
/usr/bin/time -f "bsdtar -xf: %e s, peak memory %M KiB" bsdtar -xf "$build/installer/payload/payload.zip" -C "$work/bsdtar"
