#!/usr/bin/env bash
# Builds the DXF fuzz target with clang and runs it for SECONDS (default 60)
# on a corpus seeded from the sample drawings and the fixtures in fuzz/seeds.
#   fuzz/run.sh [SECONDS [MAIN_BUILD_FOLDER]]
set -euo pipefail
seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$source_dir/build}" 2>/dev/null && pwd || true)
if [ -z "$build" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  build="$source_dir/build"
  cmake -S "$source_dir" -B "$build" >/dev/null
fi
# The generated cell font and the program directory's stroke font.
cmake --build "$build" --target cell_font font_file -j4 >/dev/null 2>&1 || cmake --build "$build" -j4 >/dev/null
fuzz_build="$source_dir/build-fuzz"
cmake -S "$source_dir/fuzz" -B "$fuzz_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORBANEX_BUILD="$build" >/dev/null
cmake --build "$fuzz_build" -j4 >/dev/null
corpus="$fuzz_build/corpus"
mkdir -p "$corpus"
cp "$source_dir"/resources/drawings/*.DXF "$source_dir"/fuzz/seeds/* "$corpus"/
cd "$fuzz_build"
exec ./dxf_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=65536 \
  -dict="$source_dir/fuzz/dxf.dict" -print_final_stats=1 "$corpus"
