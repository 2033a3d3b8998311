#!/usr/bin/env bash
# The fixed cost of dxfshot per drawing: every tenth DXF file of Debian's
# librecad-data (its part library, a few KB each), one process per drawing,
# against dxflib's parse-only program, in both readings; and all of them in
# one dxfshot process (-o DIR).
#   bench/small_files.sh [MAIN_BUILD_FOLDER [ROUNDS]]
# Needs the package librecad-data (apt-get install librecad-data).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
rounds=${2:-5}
library=/usr/share/librecad/library
if [ ! -d "$library" ]; then
  echo "bench/small_files.sh: $library is missing (apt-get install librecad-data)" >&2
  exit 2
fi
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target dxf_bench dxflib_parse dxfshot font_file -j4 >/dev/null
list="$build/bench-data/small_files.list"
mkdir -p "$(dirname "$list")"
find "$library" -name '*.dxf' | LC_ALL=C sort | awk 'NR % 10 == 0' > "$list"
# No person's own configuration: the program directory's alone.
export XDG_CONFIG_HOME="$build/bench-data/no-user-configuration"
status=0
for reading in STRICT FULL; do
  "$build/bench/dxf_bench" files "$build/ORBANEX/dxfshot" "$build/bench/dxflib_parse" "$list" "$rounds" "$reading" ||
    status=1
done
exit $status
