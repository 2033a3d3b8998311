#!/usr/bin/env bash
# The full reading's speed and memory: the whole `dxfshot --reading=FULL`
# process against the whole dxflib_parse process, pair by pair, on three
# 50 MB drawings: MIXED (R2000, written by ezdxf with the mix of a real sheet:
# mostly LWPOLYLINE and LINE, arcs, circles, TEXT and MTEXT, INSERTs of 300
# blocks, hatches) and the two R12 drawings of bench/run.sh (LARGE, DENSE);
# then dxfshot's peak memory on a 1 KB drawing against each.
#   bench/full_run.sh [MAIN_BUILD_FOLDER [MEGABYTES [ROUNDS [READING]]]]
# Needs Debian's python3-ezdxf for MIXED. Target: the elapsed time's ratio at
# most 0.10 (the user + system time and dxfshot on one thread are shown
# beside it), peak at most the 1 KB drawing's + 4 MB. The drawings are kept
# in BUILD/bench-data.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
megabytes=${2:-50}
rounds=${3:-7}
reading=${4:-FULL}
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target dxf_bench dxflib_parse dxfgen dxfshot memory_vdi_file font_file -j4 >/dev/null
work="$build/bench-data"
mkdir -p "$work"
"$build/tools/dxfgen/dxfgen" small "$work/SMALL.DXF"
mixed="$work/MIXED$megabytes.DXF"
[ -f "$mixed" ] || /usr/bin/python3 "$source_dir/tools/dxfcorpus/make_bench_drawing.py" "$mixed" "$megabytes" 1993
status=0
for file in "$mixed" "$work/LARGE$megabytes.DXF" "$work/DENSE$megabytes.DXF"; do
  name=$(basename "$file" .DXF)
  [ -f "$file" ] || "$build/tools/dxfgen/dxfgen" "$(echo "${name%$megabytes}" | tr A-Z a-z)" "$file" "$megabytes" 1993
  "$build/bench/dxf_bench" whole --reading="$reading" "$build/ORBANEX/dxfshot" "$build/bench/dxflib_parse" "$file" \
    "$rounds" || status=1
  "$build/bench/dxf_bench" memory --reading="$reading" "$build/ORBANEX/dxfshot" "$work/SMALL.DXF" "$file" || status=1
  "$build/ORBANEX/dxfshot" --reading="$reading" --stats "$file" | sed 's/^/  /' || status=1
done
exit $status
