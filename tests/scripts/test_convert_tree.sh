#!/usr/bin/env bash
# scripts/convert_tree.sh: a tree of three hourly raw files (copies of the
# shipped hour named for three hours) gives one output an hour in the same
# tree; the job log lets a second run skip what is done and redo what is
# missing; failed hours give a failure status and are named.
#
#   test_convert_tree.sh DUVER SOURCE_DIR WORK_DIR
set -u
DUVER=$1 SRC_ROOT=$2 WORK=$3
command -v parallel >/dev/null || { echo "SKIP: GNU parallel not installed"; exit 77; }
command -v ncdump >/dev/null || { echo "SKIP: ncdump not installed"; exit 77; }
TREE=$SRC_ROOT/scripts/convert_tree.sh
HOUR=$SRC_ROOT/data/bulletins/2020010600_sao.wmo
fail=0
check() { if eval "$1"; then :; else echo "FAIL: $2"; fail=1; fi; }

rm -rf "$WORK" && mkdir -p "$WORK/in/2020/01/06" "$WORK/in/other dir"
cp "$HOUR" "$WORK/in/2020/01/06/2020010600_sao.wmo"
cp "$HOUR" "$WORK/in/2020/01/06/2020010601_sao.wmo"
cp "$HOUR" "$WORK/in/other dir/2020010602_sao.wmo"
echo "not raw" >"$WORK/in/2020/01/06/notes.txt"

export DUVER
"$TREE" -j 2 -o cf "$WORK/in" "$WORK/out" >"$WORK/run1.log" 2>&1
check '[ $? -eq 0 ]' "first run failed: $(cat "$WORK/run1.log")"
# Each output: a CF point file of its own hour holding that hour's records.
for f in 2020/01/06/2020010600 2020/01/06/2020010601 "other dir/2020010602"; do
  out="$WORK/out/${f}_sao_cf.nc"
  check '[ -s "$out" ]' "no output $out"
  hdr=$(ncdump -h "$out" 2>&1)
  check 'grep -q "featureType = \"point\"" <<<"$hdr"' "$out is not a CF point file"
  h=${f: -2}
  check 'grep -q "filetime = \"${h}00Z  6 JAN 20\"" <<<"$hdr"' "$out is not of hour $h"
  n=$(sed -n 's/.*obs = UNLIMITED ; \/\/ (\([0-9]*\) currently).*/\1/p' <<<"$hdr")
  check '[ "${n:-0}" -gt 0 ]' "$out holds ${n:-no} records"
done
check '[ "$(find "$WORK/out" -name "*.nc" | wc -l)" -eq 3 ]' "not exactly three outputs"
check '[ "$(tail -n +2 "$WORK/out/convert_tree.joblog" | wc -l)" -eq 3 ]' "job log lacks jobs"

# An interrupted run: the job that ended last never finished (not in the
# log, no output). The second run converts that hour only; which hour it is
# depends on the order in which the jobs ended.
lastline=$(tail -n 1 "$WORK/out/convert_tree.joblog")
sed -i '$d' "$WORK/out/convert_tree.joblog"
undone=$(grep -o '20200106[0-9][0-9]_sao\.wmo' <<<"$lastline" | head -1)
undone=${undone%_sao.wmo}
check '[ -n "$undone" ]' "no hour in the job log's last line: $lastline"
find "$WORK/out" -name "${undone}_sao_cf.nc" -delete
declare -A stamp
while IFS= read -r -d '' f; do stamp[$f]=$(stat -c %Y.%s "$f"); done \
  < <(find "$WORK/out" -name '*_sao_cf.nc' -print0)
check '[ ${#stamp[@]} -eq 2 ]' "the interrupted hour's output was not the only one removed"
sleep 1
"$TREE" -j 2 "$WORK/in" "$WORK/out" >"$WORK/run2.log" 2>&1
check '[ $? -eq 0 ]' "resumed run failed: $(cat "$WORK/run2.log")"
check '[ "$(find "$WORK/out" -name "${undone}_sao_cf.nc" | wc -l)" -eq 1 ]' "resume missed hour $undone"
check '[ "$(find "$WORK/out" -name "*.nc" | wc -l)" -eq 3 ]' "resume left other than three outputs"
for f in "${!stamp[@]}"; do
  check '[ "$(stat -c %Y.%s "$f")" = "${stamp[$f]}" ]' "resume rewrote $f"
done
check '[ "$(tail -n +2 "$WORK/out/convert_tree.joblog" | wc -l)" -eq 3 ]' "resume did not log the redone job"

# Failures: the status counts the failed hours, which are named.
DUVER=/bin/false "$TREE" "$WORK/in" "$WORK/fail" >"$WORK/run3.log" 2>&1
st=$?
check '[ $st -eq 3 ]' "three failed hours gave status $st"
check 'grep -q "2020010602_sao.wmo" "$WORK/run3.log"' "failed hours not named: $(cat "$WORK/run3.log")"
exit $fail
