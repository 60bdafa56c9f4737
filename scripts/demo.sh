#!/usr/bin/env bash
# The main job on real data: converts the hour 2020-01-06 00 UTC of a
# world-wide feed (data/bulletins/2020010600_sao.wmo) into a "zel" text file
# and a "cdf" netCDF file under <build>/demo, with station data attached,
# and shows the listing and where the files went.
#
#   scripts/demo.sh [build-dir]      (run by "make demo")
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${1:-build}
DUVER=$ROOT/$BUILD/duver
OUT=$ROOT/$BUILD/demo
INPUT=$ROOT/data/bulletins/2020010600_sao.wmo

rm -rf "$OUT"
mkdir -p "$OUT"
cd "$OUT"
# The project's configuration (etc/: name conventions and station file),
# and no defaults file from elsewhere.
run() { zeldefault="$OUT" "$DUVER" -ba -fp "$ROOT/etc" "$@"; }

echo "== duver -ba -me +mess,+out3a -pa city -ou zel $INPUT"
run -me +mess,+out3a -pa city -ou zel "$INPUT" >listing.txt
LISTED='^(ID  |[A-Z0-9]{3,6} +[0-9]{4} )'
grep -v -E "$LISTED" listing.txt | grep -v '^ *$' || true
echo
echo "The listing, $(grep -c -E '^[A-Z0-9]{3,6} +[0-9]{4} ' listing.txt) reports (the first 15):"
grep -m 16 -E "$LISTED" listing.txt
echo "   ... the whole listing is in $OUT/listing.txt"
echo
echo "== duver -ba -me +mess -ou cdf $INPUT"
run -me +mess -ou cdf "$INPUT" | grep -E '^(Creating|Summary)'
echo
echo "== duver -ba -me +mess -ou cf $INPUT"
run -me +mess -ou cf "$INPUT" | grep -E '^(Creating|Summary)'
echo
echo "== duver -ba -me +mess -ou csv $INPUT"
run -me +mess -ou csv "$INPUT" | grep -E '^(Creating|Summary)'
echo
echo "Output files:"
for f in "$OUT"/20010600_sao.txt "$OUT"/20010600_sao.cdf "$OUT"/2020010600_sao_cf.nc \
  "$OUT"/2020010600_sao.csv; do
  printf '  %-60s %9d bytes\n' "$f" "$(stat -c %s "$f")"
done
echo
echo "The zel file (the first 5 lines):"
head -5 "$OUT/20010600_sao.txt"
echo
echo "The netCDF file (the start of ncdump -h):"
if command -v ncdump >/dev/null; then
  ncdump -h "$OUT/20010600_sao.cdf" | head -14
  echo "   ..."
  ncdump "$OUT/20010600_sao.cdf" >dump.txt
  echo "   ... the whole dump is in $OUT/dump.txt"
else
  echo "  (ncdump not installed)"
fi
echo
echo "The CF netCDF file (a few of its variables, ncdump -h):"
if command -v ncdump >/dev/null; then
  ncdump -h "$OUT/2020010600_sao_cf.nc" | grep -E '^\s+(double|float|int|char|byte) ' | head -8
  echo "   ... open it with xarray: xr.open_dataset(\"$OUT/2020010600_sao_cf.nc\")"
fi
echo
echo "The CSV file (the header and the first row, cut at 150 characters):"
head -2 "$OUT/2020010600_sao.csv" | cut -c1-150
