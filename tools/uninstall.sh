#!/usr/bin/env bash
# make uninstall: removes what `make install` puts under DESTDIR + PREFIX.
# The list comes from an install of the same build into a scratch
# directory, so it is exact whatever was installed before; of the
# directories only the program's own go.
set -euo pipefail
build=$1
prefix=$2
destdir=${3:-}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" > /dev/null
(cd "$stage$prefix" && find . \( -type f -o -type l \) -print) | while IFS= read -r file; do
  rm -f "$destdir$prefix/${file#./}"
done
(cd "$stage$prefix" && find lib/orbanex -depth -type d -print) | while IFS= read -r dir; do
  rmdir "$destdir$prefix/$dir" 2> /dev/null || true
done
echo "Removed ORBANEX from $destdir$prefix"
