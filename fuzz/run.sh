#!/usr/bin/env bash
# Builds the fuzz targets of the DXF interpreter and of the help file reader
# with clang and runs them side by side for SECONDS (default 60), on corpora
# seeded from the sample drawings, the help files and the fixtures in fuzz/seeds.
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
cp "$source_dir"/resources/drawings/*.DXF "$source_dir"/fuzz/seeds/*.dxf "$corpus"/
# The help file reader beside it, on the shipped help files and its seeds,
# with a working folder of its own.
cmake --build "$build" --target help_files -j4 >/dev/null
help_corpus="$fuzz_build/corpus-help"
help_work=$(mktemp -d "${TMPDIR:-/tmp}/orbanex-fuzz-XXXXXX")
trap 'rm -rf "$help_work"' EXIT
mkdir -p "$help_corpus"
cp "$build"/ORBANEX/*.HLP "$source_dir"/fuzz/seeds/help/* "$help_corpus"/
cd "$fuzz_build"
FUZZ_WORK_DIR="$help_work" ./help_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=70000 \
  -dict="$source_dir/fuzz/help.dict" -print_final_stats=1 "$help_corpus" >help_fuzz.log 2>&1 &
help_pid=$!
status=0
./dxf_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=65536 \
  -dict="$source_dir/fuzz/dxf.dict" -print_final_stats=1 "$corpus" || status=$?
if ! wait "$help_pid"; then
  echo "help_fuzz: FINDING (log $fuzz_build/help_fuzz.log)"
  tail -n 60 help_fuzz.log
  status=1
else
  grep '^stat::number_of_executed_units\|^Done' help_fuzz.log | sed 's/^/help_fuzz: /'
fi
exit $status
