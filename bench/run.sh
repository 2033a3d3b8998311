#!/usr/bin/env bash
# Builds and runs the DXF benchmarks on two seeded drawings made by dxfgen:
# LARGE (random entities, mostly short lines, circles and arcs) and DENSE
# (the mix of a dense real sheet: long polylines, lines across the sheet,
# circles and arcs of all sizes, many texts); then the viewer's load and tile
# times with the LARGE drawing and the sample drawings.
#   bench/run.sh [MAIN_BUILD_FOLDER [MEGABYTES [ROUNDS]]]
# For each drawing: the whole dxfshot process against the whole dxflib_parse
# process, pair by pair; then, inside one process, the reading and the
# drawing apart; then dxfshot's peak memory on a 1 KB drawing and on both.
# dxfshot runs in the strict reading (bench/full_run.sh measures the full one).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
megabytes=${2:-50}
rounds=${3:-7}
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target dxf_bench dxflib_parse dxfgen dxfshot memory_vdi_file font_file viewer_bench -j4 >/dev/null
work="$build/bench-data"
mkdir -p "$work"
"$build/tools/dxfgen/dxfgen" small "$work/SMALL.DXF"
status=0
for kind in large dense; do
  file="$work/${kind^^}$megabytes.DXF"
  [ -f "$file" ] || "$build/tools/dxfgen/dxfgen" "$kind" "$file" "$megabytes" 1993
  "$build/bench/dxf_bench" whole --reading=STRICT "$build/ORBANEX/dxfshot" "$build/bench/dxflib_parse" "$file" "$rounds" || status=1
  "$build/bench/dxf_bench" speed "$file" "$rounds" || status=1
  "$build/bench/dxf_bench" memory --reading=STRICT "$build/ORBANEX/dxfshot" "$work/SMALL.DXF" "$file" || status=1
done
large="$work/LARGE$megabytes.DXF"
samples="$build/ORBANEX/DXF"
"$build/bench/viewer_bench" load "$samples/FLANGE.DXF" 50 || status=1
"$build/bench/viewer_bench" load "$large" "$rounds" || status=1
"$build/bench/viewer_bench" tile 50 "$samples/FLANGE.DXF" "$samples/FLOORPLN.DXF" "$samples/ALLKINDS.DXF" \
  "$samples/TEXTE.DXF" || status=1
exit $status
