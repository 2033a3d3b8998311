#!/usr/bin/env bash
# The DXF files of Debian packages, each through dxfshot: its status, whether
# its picture has ink, and by --stats which kinds are drawn and which skipped.
#   bench/sweep.sh [MAIN_BUILD_FOLDER [READING [OUT_FOLDER]]]
# READING is FULL (default) or STRICT. The packages (librecad-data, openscad,
# openscad-testing-data, freecad-common, z88-data, dxsamples,
# assimp-testmodels) are installed when missing (root or sudo). Writes
# OUT_FOLDER/files.tsv (package, status, ink, file) and OUT_FOLDER/kinds.tsv
# (kind, files, drawn, skipped, files with skips), and prints the summary.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build}
reading=${2:-FULL}
out=${3:-$build/sweep-$reading}
packages="librecad-data openscad openscad-testing-data freecad-common z88-data dxsamples assimp-testmodels"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi
cmake --build "$build" --target dxfshot memory_vdi_file font_file -j4 >/dev/null
shot="$build/ORBANEX/dxfshot"
mkdir -p "$out/png"
: > "$out/files.tsv"
: > "$out/stats.txt"
n=0
for p in $packages; do
  while IFS= read -r file; do
    [ -f "$file" ] || continue
    n=$((n + 1))
    png="$out/png/$n.png"
    status=0
    timeout 60 "$shot" --reading="$reading" "$file" "$png" >/dev/null 2>&1 || status=$?
    # Ink: a pixel other than colour 0, the cleared area's. dxfshot writes
    # palette PNGs; the image data are all zero (whatever the row filters)
    # exactly when every pixel is colour 0.
    ink=0
    if [ -f "$png" ] && python3 - "$png" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat, width, depth = 8, b'', 0, 8
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, _, depth = struct.unpack('>IIB', body[:9])
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = (width * depth + 7) // 8 + 1
sys.exit(0 if any(raw[at + 1:at + stride].strip(b'\0') for at in range(0, len(raw), stride)) else 1)
EOF
    then ink=1; fi
    rm -f "$png"
    printf '%s\t%s\t%s\t%s\n' "$p" "$status" "$ink" "$file" >> "$out/files.tsv"
    timeout 60 "$shot" --reading="$reading" --stats "$file" 2>/dev/null | sed "s|^|$n\t|" >> "$out/stats.txt" || true
  done < <(dpkg -L "$p" | grep -i '\.dxf$' | sort)
done
python3 - "$out" <<'EOF'
import sys, collections
out = sys.argv[1]
files = [l.rstrip('\n').split('\t') for l in open(out + '/files.tsv')]
total = len(files)
by_status = collections.Counter(f[1] for f in files)
inked = sum(1 for f in files if f[1] == '0' and f[2] == '1')
print('files %d; status %s; status 0 with ink: %d (%.1f %%)' % (
    total, ', '.join('%s: %d' % kv for kv in sorted(by_status.items())), inked, 100.0 * inked / max(total, 1)))
per_pkg = collections.defaultdict(lambda: [0, 0, 0])
for f in files:
    per_pkg[f[0]][0] += 1
    per_pkg[f[0]][1] += f[1] == '0'
    per_pkg[f[0]][2] += f[1] == '0' and f[2] == '1'
for p, (n, ok, ink) in sorted(per_pkg.items()):
    print('  %-22s files %5d  status 0 %5d  with ink %5d' % (p, n, ok, ink))
kinds = collections.defaultdict(lambda: [set(), 0, 0, set()])
for line in open(out + '/stats.txt'):
    parts = line.split()
    if len(parts) != 6 or parts[2] != 'drawn' or parts[4] != 'skipped':
        continue
    n, kind, drawn, skipped = parts[0], parts[1], int(parts[3]), int(parts[5])
    if not all(c.isalnum() or c in '_$' for c in kind):
        kind = '(not a name)'
    k = kinds[kind]
    k[0].add(n); k[1] += drawn; k[2] += skipped
    if skipped:
        k[3].add(n)
drawn_all = sum(k[1] for k in kinds.values())
skipped_all = sum(k[2] for k in kinds.values())
print('entities drawn %d, skipped %d (%.1f %% drawn)' % (drawn_all, skipped_all,
                                                         100.0 * drawn_all / max(drawn_all + skipped_all, 1)))
with open(out + '/kinds.tsv', 'w') as t:
    print('  kind                files    drawn  skipped  files with skips')
    for kind, (fs, d, s, sf) in sorted(kinds.items(), key=lambda kv: -kv[1][2]):
        t.write('%s\t%d\t%d\t%d\t%d\n' % (kind, len(fs), d, s, len(sf)))
        print('  %-18s %6d %8d %8d %6d' % (kind, len(fs), d, s, len(sf)))
EOF
