#!/usr/bin/env bash
# The demo session: the viewer on the headless driver, driven by a script,
# in a program directory of its own beside the real one. Prints where the
# screenshots are.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/shots"
for f in "$build"/ORBANEX/*; do
  # The executable finds its directory through its real path: a hard link
  # (or a copy) keeps it here, a symbolic link would lead back to the build.
  case "$(basename "$f")" in
    ORBANEX.INI) ;;
    orbanex|dxfshot) ln "$f" "$demo/$(basename "$f")" 2> /dev/null || cp "$f" "$demo/$(basename "$f")";;
    *) ln -s "$f" "$demo/$(basename "$f")";;
  esac
done
sed 's/^video=[A-Za-z]*/video=MEMORY/' "$build/ORBANEX/ORBANEX.INI" > "$demo/ORBANEX.INI"
sed "s|@SHOTS@|$demo/shots|g" "$source_dir/resources/demo.script" > "$demo/demo.script"
status=0
(cd "$demo" && VDI_SCRIPT="$demo/demo.script" VDI_SHOT="$demo/shots/last.png" "$demo/orbanex") || status=$?
echo "Exit status $status. Screenshots of the demo session:"
ls -1 "$demo"/shots/*.png 2>/dev/null | sed 's/^/  /' || echo "  (none)"
