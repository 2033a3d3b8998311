#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them side by side, each for
# SECONDS (default 60), on corpora seeded from fuzz/seeds/NAME/ and from the
# files of the main build's program directory; with their dictionaries.
#   fuzz/run.sh [SECONDS [MAIN_BUILD_FOLDER [NAME...]]]
# NAME is a target without "_fuzz" (dxf, config, menu, font, driver, help); all of
# them by default. Logs, corpora and findings stay in build-fuzz/ (or in the
# folder FUZZ_BUILD names); the targets' working files go to a temporary
# folder that is removed at the end.
set -euo pipefail
seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$source_dir/build}" 2>/dev/null && pwd || true)
shift $(($# > 2 ? 2 : $#))
if [ -z "$build" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  build="$source_dir/build"
  cmake -S "$source_dir" -B "$build" >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
# The generated cell font and the program directory's files.
cmake --build "$build" --target cell_font font_file menu_file memory_vdi_file help_files -j"$jobs" >/dev/null 2>&1 ||
  cmake --build "$build" -j"$jobs" >/dev/null
fuzz_build=${FUZZ_BUILD:-$source_dir/build-fuzz}
cmake -S "$source_dir/fuzz" -B "$fuzz_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORBANEX_BUILD="$build" >/dev/null
cmake --build "$fuzz_build" -j"$jobs" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in "$source_dir"/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi

# Seeds from the build: the real files each reader meets.
build_seeds() {
  case $1 in
    dxf) echo "$source_dir"/resources/drawings/*.DXF "$source_dir"/tests/dxf/corpus/*.dxf ;;
    config) echo "$build/ORBANEX/ORBANEX.INI" ;;
    menu) echo "$build/ORBANEX/ORBANEX.rsc" ;;
    font) echo "$build/ORBANEX/ORBANEX.FNT" ;;
    driver) echo "$build/ORBANEX/MEMORY.VDI" ;;
    help) echo "$build/ORBANEX/ORBANEX.HLP" "$build/ORBANEX/online.HLP" ;;
  esac
}
# The longest input: a little more than the reader's largest file.
max_len() {
  case $1 in
    menu | config) echo 16384 ;;
    *) echo 70000 ;;
  esac
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orbanex-fuzz-XXXXXX")
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$fuzz_build/logs" "$fuzz_build/findings"
for name in "${names[@]}"; do
  corpus="$fuzz_build/corpus/$name"
  mkdir -p "$corpus" "$work/$name"
  for seed in "$source_dir/fuzz/seeds/$name"/* $(build_seeds "$name"); do
    [ -f "$seed" ] && cp "$seed" "$corpus/"
  done
  (cd "$fuzz_build" && FUZZ_WORK_DIR="$work/$name" exec "./${name}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=1024 -max_len="$(max_len "$name")" -dict="$source_dir/fuzz/$name.dict" -print_final_stats=1 \
    -artifact_prefix="$fuzz_build/findings/$name-" "$corpus") >"$fuzz_build/logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log="$fuzz_build/logs/$name.log"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "fuzz $name: ${runs:-?} inputs in ${time:-?} s, no finding"
  else
    status=1
    echo "fuzz $name: FINDING (log $log, input in $fuzz_build/findings/)"
    tail -n 60 "$log"
  fi
done
exit $status
