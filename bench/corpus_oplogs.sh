#!/usr/bin/env bash
# One line per drawing of tests/dxf/corpus, the sample drawings and the
# benchmark drawings: the checksum of dxfshot's operation log (and of its
# --stats) in the full reading, at 401 x 401 and 640 x 458. Two runs of it,
# before and after a change to the reader, must print the same lines when the
# change is meant to keep every drawing as it is.
#   bench/corpus_oplogs.sh [MAIN_BUILD_FOLDER [READING]] > SUMS
#   diff SUMS.before SUMS.after
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
reading=${2:-FULL}
cmake --build "$build" --target dxfshot memory_vdi_file font_file -j4 >/dev/null
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
drawings=("$source_dir"/tests/dxf/corpus/*.dxf "$source_dir"/resources/drawings/*.DXF)
for big in "$build"/bench-data/*50.DXF; do [ -f "$big" ] && drawings+=("$big"); done
for drawing in "${drawings[@]}"; do
  for size in "401 401" "640 458"; do
    # The drawing that runs into the primitive cap would log tens of millions
    # of lines: its picture stands for it.
    log="$temp/log"
    [ "$(basename "$drawing")" = toomany.dxf ] && log=/dev/null
    rm -f "$temp/log" "$temp/png"
    # shellcheck disable=SC2086  # the size is two words
    VDI_OPLOG="$log" "$build/ORBANEX/dxfshot" --reading="$reading" "$drawing" "$temp/png" $size >/dev/null 2>&1 ||
      echo "status $? $(basename "$drawing")"
    [ "$log" = /dev/null ] && log="$temp/png"
    echo "$(md5sum <"$log" | cut -c1-32) $(wc -l <"$log") $size $(basename "$drawing")"
  done
  echo "$("$build/ORBANEX/dxfshot" --reading="$reading" --stats "$drawing" 2>/dev/null | md5sum | cut -c1-32) stats $(basename "$drawing")"
done
