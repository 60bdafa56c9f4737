#!/usr/bin/env bash
# Converts a folder tree of hourly raw files (YYYYMMDDHH_sao.wmo) with GNU
# parallel, one output file an hour, into the same tree under OUT.
#
#   scripts/convert_tree.sh [-o layout] [-j jobs] [-c config-dir] [-p pattern]
#                           [-S sshlogins] [-q] SRC OUT
#
#   -o layout   output layout of duver (-ou): cf (default), csv, zel, cdf, ...
#   -j jobs     jobs at once (default: parallel's, one a core)
#   -c dir      configuration folder (name_conv, sao.cty); default: the
#               project's etc/ next to this script, else duver's own search
#   -p pattern  names of the input files (default *_sao.wmo)
#   -S logins   spread the jobs over hosts (parallel --sshlogin, e.g.
#               8/node1,8/node2,:); every host must see SRC, OUT and duver
#               at the same paths (a shared file system)
#   -q          no progress bar (there is none either when standard error is
#               not a terminal)
#
# duver is $DUVER, else build/duver of this project, else duver on PATH.
# The job log OUT/convert_tree.joblog records every finished conversion;
# running the same command again after an interruption or a failure skips
# the hours done and redoes the rest (parallel --resume-failed). The status
# is 0 when every hour was converted, else the number of failed hours (at
# most 101) or 255 for a usage error; failed hours are listed at the end.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
layout=cf jobs= conf= pattern='*_sao.wmo' logins= bar=--bar
usage() { sed -n '2,/^set -eu/p' "$0" | sed -e '/^set -eu/d' -e 's/^# \{0,1\}//' >&2; exit 255; }
while getopts 'o:j:c:p:S:qh' opt; do
  case $opt in
    o) layout=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) conf=$OPTARG ;;
    p) pattern=$OPTARG ;;
    S) logins=$OPTARG ;;
    q) bar= ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ -t 2 ] || bar=
[ $# -eq 2 ] || usage
command -v parallel >/dev/null || { echo "convert_tree: GNU parallel is not installed (Debian: parallel)" >&2; exit 255; }
SRC=$(cd "$1" && pwd) || { echo "convert_tree: no folder $1" >&2; exit 255; }
mkdir -p "$2"
OUT=$(cd "$2" && pwd)

DUVER=${DUVER:-}
if [ -z "$DUVER" ]; then
  if [ -x "$ROOT/build/duver" ]; then DUVER=$ROOT/build/duver; else DUVER=$(command -v duver || true); fi
fi
[ -n "$DUVER" ] && [ -x "$DUVER" ] || { echo "convert_tree: duver not found (set DUVER)" >&2; exit 255; }
# the jobs run in SRC: a relative path would no longer lead to duver
case $DUVER in /*) ;; */*) DUVER=$PWD/$DUVER ;; *) DUVER=$(command -v "$DUVER") ;; esac
if [ -z "$conf" ] && [ -f "$ROOT/etc/name_conv" ]; then conf=$ROOT/etc; fi
confopt=()
[ -n "$conf" ] && confopt=(-fp "$(cd "$conf" && pwd)")

popt=(--joblog "$OUT/convert_tree.joblog" --resume-failed --halt never)
[ -n "$bar" ] && popt+=("$bar")
[ -n "$jobs" ] && popt+=(-j "$jobs")
[ -n "$logins" ] && popt+=(--sshlogin "$logins" --workdir "$SRC")

# One job an hour, run in SRC: duver writes the hour's file, named by the
# layout's convention, into the same relative folder under OUT. -q quotes
# every word, so names with blanks survive; {//} is the input's folder.
cd "$SRC"
status=0
find . -type f -name "$pattern" -print0 | sort -z |
  parallel -0 -q "${popt[@]}" \
    "$DUVER" -ba -pf over "${confopt[@]}" -ou "$layout" -cp "$OUT/{//}" {} ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "convert_tree: $status hour(s) failed; run the same command again to redo them:" >&2
  awk -F'\t' 'NR > 1 { last[$NF] = $7 } END { for (c in last) if (last[c] != 0) print "  " c }' \
    "$OUT/convert_tree.joblog" >&2
fi
exit "$status"
