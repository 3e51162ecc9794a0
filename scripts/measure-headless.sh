#!/usr/bin/env bash
# Peak memory and time of one headless run over a script of KEYS cursor keys (default 1000000),
# read from a file: usage: scripts/measure-headless.sh [BINARY] [KEYS]. Needs GNU time.
set -euo pipefail
binary=$(realpath "${1:-build/release/quiltworks}")
keys=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The splash screen's key, then right and left in turn.
{
  printf ' '
  yes '<right><left>' | head -n $((keys / 2)) | tr -d '\n' || true  # yes ends by SIGPIPE
} >"$work/keys"

cd "$work"
/usr/bin/time -f '%M %e' -o "$work/time" "$binary" --headless --keys-file keys
read -r peak_kb seconds <"$work/time"
echo "keys: $keys, script: $(stat -c %s keys) bytes, peak memory: $((peak_kb / 1024)) MB ($peak_kb kB), time: $seconds s"
