#!/bin/bash
# Runs one fuzz target for a bounded time: fuzz/run.sh <target> [seconds] [build-dir]
# New inputs go to <build-dir>/fuzz-work/<target>, crashers to
# <build-dir>/fuzz-crash/ (one process; the saved corpus fuzz/corpus/<target> only seeds).
set -euo pipefail
t=${1:?target: scanp raw metar sa cty def region var}
secs=${2:-120}
b=${3:-build-fuzz}
src=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$b/fuzz-work/$t" "$b/fuzz-crash"
b=$(cd "$b" && pwd)
exec "$b/fuzz_$t" -max_total_time="$secs" -timeout=10 -max_len=4096 \
  -artifact_prefix="$b/fuzz-crash/$t-" "$b/fuzz-work/$t" "$src/corpus/$t"
