#!/usr/bin/env bash
# Processor time the program takes while it sits idle in its window: the
# viewer on SDL.VDI under a virtual X display of its own, measured from
# /proc/PID/stat (user + system time, all threads) over SECONDS seconds.
# The start-up notice is closed first; with "about" the measure is taken
# while the about box's fireworks run, and SHOTS_DIR (if given) gets two
# screenshots of the window (xwd) taken half a second apart.
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [idle|about] [SHOTS_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
mode=${3:-idle}
shots=${4:-}
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 1; }
done
[ -f "$build/ORBANEX/SDL.VDI" ] || { echo "idle_cpu: $build/ORBANEX/SDL.VDI was not built" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number the server picks as free, written when it is ready.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp -noreset 2> /dev/null &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER VDI_SCALE

# A program directory of its own with the window driver chosen.
for f in "$build"/ORBANEX/*; do
  # The executable finds its directory through its real path: a hard link
  # (or a copy) keeps it here, a symbolic link would lead back to the build.
  case "$(basename "$f")" in
    ORBANEX.INI) ;;
    orbanex|dxfshot) ln "$f" "$work/$(basename "$f")" 2> /dev/null || cp "$f" "$work/$(basename "$f")";;
    *) ln -s "$f" "$work/$(basename "$f")";;
  esac
done
sed 's/^video=[A-Za-z]*/video=SDL/' "$build/ORBANEX/ORBANEX.INI" > "$work/ORBANEX.INI"
(cd "$work" && exec "$work/orbanex" > "$work/stdout.txt" 2> "$work/stderr.txt") &
program_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^ORBANEX$' > /dev/null
sleep 1  # let start-up finish
xdotool key Return  # the start-up notice
sleep 0.5
if [ "$mode" = about ]; then
  xdotool key alt+i
  sleep 0.3
  xdotool key b
  sleep 1
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    xwd -root -silent -out "$shots/about-1.xwd"
    sleep 0.5
    xwd -root -silent -out "$shots/about-2.xwd"
  fi
fi

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
awk -v used=$((after - before)) -v hz="$hz" -v s="$seconds" \
  -v what="$([ "$mode" = about ] && echo "the about box's fireworks" || echo idle)" \
  'BEGIN { printf "%s for %d s in its window: %.2f s of processor time, %.2f %% of one core\n", what, s, used / hz, 100 * used / hz / s }'
[ "$mode" = about ] && xdotool key Escape && sleep 0.3

xdotool key ctrl+Pause
status=0
wait "$program_pid" || status=$?
program_pid=""
echo "program ended with status $status"
[ "$status" -eq 255 ] || cat "$work/stderr.txt" >&2
