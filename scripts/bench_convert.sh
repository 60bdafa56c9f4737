#!/usr/bin/env bash
# Conversion speed and memory of the whole program: the real hour
# data/bulletins/2020010600_sao.wmo replicated to at least 500,000 reports,
# converted to "zel", "cdf" (netCDF), "cf" (CF netCDF) and "csv". Prints reports per second (wall
# clock and CPU) and the peak resident memory of the process, once for one
# copy of the hour and once for all copies, so that growth with the input
# shows; then the start-up time of "duver -h".
#
#   scripts/bench_convert.sh [build-dir] [copies]
#
# The build directory (default build, the project's RelWithDebInfo build) is
# configured and built when it has no duver yet. Not a test: it prints figures and checks only
# that the runs succeed.
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${1:-build}
COPIES=${2:-24}
if [ ! -x "$BUILD/duver" ]; then
  cmake -S . -B "$BUILD" >/dev/null
  cmake --build "$BUILD" -j 2 --target duver >/dev/null
fi
DUVER=$(cd "$BUILD" && pwd)/duver
WORK=$(cd "$BUILD" && pwd)/bench-convert
rm -rf "$WORK"
mkdir -p "$WORK/one" "$WORK/all"

HOUR=data/bulletins/2020010600_sao.wmo
cp "$HOUR" "$WORK/one/2020010600_sao.wmo"
for _ in $(seq "$COPIES"); do cat "$HOUR"; done >"$WORK/all/2020010600_sao.wmo"

# One run: prints "reports wall-s cpu-s peak-KiB".
run() { # dir output
  local dir=$1 out=$2
  rm -f "$dir"/*_sao.txt "$dir"/*_sao.cdf "$dir"/*_sao_cf.nc "$dir"/*_sao.csv
  (cd "$dir" && zeldefault="$dir" /usr/bin/time -f '%e %U %S %M' -o time.txt \
    "$DUVER" -ba -me +mess -fp "$ROOT/etc" -ou "$out" 2020010600_sao.wmo >log.txt 2>&1) || {
    echo "bench_convert: duver failed, see $dir/log.txt" >&2
    exit 1
  }
  local reports
  reports=$(sed -n 's/.*reports: \([0-9]*\) read.*/\1/p' "$dir/log.txt")
  read -r wall user sys peak <"$dir/time.txt"
  local size
  size=$(stat -c %s "$dir"/*_sao.txt "$dir"/*_sao.cdf "$dir"/*_sao_cf.nc "$dir"/*_sao.csv 2>/dev/null | head -1)
  echo "$reports $wall $(echo "$user + $sys" | bc) $peak ${size:-0}"
}

rate() { # reports seconds
  if [ "$(echo "$2 > 0" | bc)" = 1 ]; then echo "$1 / $2" | bc; else echo "-"; fi
}

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-5s %-6s %9s %8s %8s %12s %12s %9s %11s\n' out input reports wall-s cpu-s "reports/s" "reports/cpu-s" "peak-KiB" "file-bytes"
for out in zel cdf cf csv; do
  for input in one all; do
    read -r n wall cpu peak size <<<"$(run "$WORK/$input" "$out")"
    printf '%-5s %-6s %9s %8s %8s %12s %12s %9s %11s\n' "$out" "$input" "$n" "$wall" "$cpu" \
      "$(rate "$n" "$wall")" "$(rate "$n" "$cpu")" "$peak" "$size"
  done
done

# Start-up: the mean of 200 runs of "duver -h".
start=$(date +%s%N)
for _ in $(seq 200); do (cd "$WORK" && zeldefault="$WORK" "$DUVER" -h >/dev/null); done
end=$(date +%s%N)
echo "duver -h: $(( (end - start) / 200 / 1000 )) us a run (mean of 200, including the shell's fork)"
