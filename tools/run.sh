#!/usr/bin/env bash
# Starts the viewer in its window; without a display, runs the demo session
# on the headless driver instead.
set -euo pipefail
build=${1:-build}
program="$build/ORBANEX/orbanex"
if [ -n "${DISPLAY:-}" ] && [ -f "$build/ORBANEX/SDL.VDI" ] && grep -qi '^video=SDL' "$build/ORBANEX/ORBANEX.INI"; then
  exec "$program"
fi
echo "No display: running the demo session on the headless driver."
exec "$(dirname "$0")/demo.sh" "$build"
