#!/usr/bin/env bash
# Builds and runs the DXF benchmarks on a seeded 50 MB drawing made by dxfgen,
# and the viewer's load and tile times with it and the sample drawings.
#   bench/run.sh [MAIN_BUILD_FOLDER [MEGABYTES [ROUNDS]]]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
megabytes=${2:-50}
rounds=${3:-7}
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target dxf_bench dxfgen dxfshot viewer_bench -j4 >/dev/null
work="$build/bench-data"
mkdir -p "$work"
large="$work/LARGE$megabytes.DXF"
[ -f "$large" ] || "$build/tools/dxfgen/dxfgen" large "$large" "$megabytes" 1993
"$build/tools/dxfgen/dxfgen" small "$work/SMALL.DXF"
status=0
"$build/bench/dxf_bench" speed "$large" "$rounds" || status=1
"$build/bench/dxf_bench" memory "$build/ORBANEX/dxfshot" "$work/SMALL.DXF" "$large" || status=1
samples="$build/ORBANEX/DXF"
"$build/bench/viewer_bench" load "$samples/FLANGE.DXF" 50 || status=1
"$build/bench/viewer_bench" load "$large" "$rounds" || status=1
"$build/bench/viewer_bench" tile 50 "$samples/FLANGE.DXF" "$samples/FLOORPLN.DXF" "$samples/ALLKINDS.DXF" \
  "$samples/TEXTE.DXF" || status=1
exit $status
