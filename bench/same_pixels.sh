#!/usr/bin/env bash
# Compares the pictures and operation logs of two builds' dxfshot: the
# sample drawings, a small one and the two 50 MB benchmark drawings, at
# several sizes. Decoded pixels must be equal whatever the PNG format.
#   bench/same_pixels.sh OLD_PROGRAM_DIR [BUILD_FOLDER [MEGABYTES]]
# OLD_PROGRAM_DIR holds a dxfshot of the earlier build with its MEMORY.VDI,
# font and ORBANEX.INI (a copy of build/ORBANEX whose INI paths point at
# the copy).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
old=$1
build=${2:-$source_dir/build}
megabytes=${3:-50}
cmake --build "$build" --target dxf_bench dxfgen dxfshot -j4 >/dev/null
work="$build/bench-data"
mkdir -p "$work"
for kind in large dense; do
  file="$work/${kind^^}$megabytes.DXF"
  [ -f "$file" ] || "$build/tools/dxfgen/dxfgen" "$kind" "$file" "$megabytes" 1993
done
"$build/tools/dxfgen/dxfgen" small "$work/SMALL.DXF"
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
drawings=("$source_dir"/resources/drawings/*.DXF "$work/SMALL.DXF" "$work/LARGE$megabytes.DXF" "$work/DENSE$megabytes.DXF")
sizes=("316 223" "640 458" "640 480" "97 61" "1 1")
differ=0 compared=0
for drawing in "${drawings[@]}"; do
  for size in "${sizes[@]}"; do
    for side in old new; do
      program=$old
      [ $side = new ] && program="$build/ORBANEX"
      # shellcheck disable=SC2086  # the size is two words
      VDI_OPLOG="$temp/$side.log" "$program/dxfshot" "$drawing" "$temp/$side.png" $size >"$temp/$side.out" || true
      md5sum <"$temp/$side.log" >"$temp/$side.logsum"
    done
    old_pixels=$("$build/bench/dxf_bench" pixels "$temp/old.png" | cut -d' ' -f1,2)
    new_pixels=$("$build/bench/dxf_bench" pixels "$temp/new.png" | cut -d' ' -f1,2)
    compared=$((compared + 1))
    if [ "$old_pixels" != "$new_pixels" ] || ! cmp -s "$temp/old.logsum" "$temp/new.logsum" ||
      ! cmp -s "$temp/old.out" "$temp/new.out"; then
      echo "DIFFERENT: $(basename "$drawing") at $size: pixels $old_pixels / $new_pixels"
      differ=$((differ + 1))
    fi
  done
done
echo "$compared pictures compared (pixels, operation log, output): $differ different"
[ $differ -eq 0 ]
