#!/usr/bin/python3
"""Writes a seeded R2000 drawing of about MEGABYTES with the mix of a real
sheet: mostly LWPOLYLINE and LINE, arcs, circles, TEXT and MTEXT, INSERTs of
a few hundred blocks, hatches.

    tools/dxfcorpus/make_bench_drawing.py OUT.DXF [MEGABYTES [SEED]]

Needs Debian's python3-ezdxf. The same arguments give the same file.
"""
import os as _os
import sys as _sys

# Sets (the CLASSES of a drawing) iterate in the order of their hashes: fixed.
if _os.environ.get('PYTHONHASHSEED') != '0':
    _os.environ['PYTHONHASHSEED'] = '0'
    _os.execv(_sys.executable, [_sys.executable] + _sys.argv)

import io
import math
import random
import sys

import ezdxf

# The same run writes the same bytes: no creation time, no random GUIDs.
ezdxf.options.write_fixed_meta_data_for_testing = True

BLOCKS = 300
SHEET = 10000.0  # the sheet is SHEET x SHEET drawing units


def make_blocks(doc, rnd):
    names = []
    for b in range(BLOCKS):
        name = 'PART%03d' % b
        blk = doc.blocks.new(name)
        for _ in range(rnd.randint(4, 12)):
            kind = rnd.random()
            x, y = rnd.uniform(-20, 20), rnd.uniform(-20, 20)
            if kind < 0.4:
                blk.add_line((x, y), (x + rnd.uniform(-15, 15), y + rnd.uniform(-15, 15)),
                             dxfattribs={'color': rnd.choice((0, 0, 256, 1, 3, 5))})
            elif kind < 0.6:
                blk.add_circle((x, y), rnd.uniform(1, 8), dxfattribs={'color': 0})
            elif kind < 0.75:
                blk.add_arc((x, y), rnd.uniform(1, 8), rnd.uniform(0, 360), rnd.uniform(0, 360))
            else:
                pts = [(x + rnd.uniform(-10, 10), y + rnd.uniform(-10, 10), 0, 0, rnd.choice((0, 0, 0.4)))
                       for _ in range(rnd.randint(3, 8))]
                blk.add_lwpolyline(pts, format='xyseb', close=rnd.random() < 0.5)
        names.append(name)
    return names


def add_mix(msp, rnd, names, count, layers):
    for _ in range(count):
        kind = rnd.random()
        x, y = rnd.uniform(0, SHEET), rnd.uniform(0, SHEET)
        attribs = {'layer': rnd.choice(layers)}
        if kind < 0.34:
            n = rnd.randint(2, 12)
            pts = []
            px, py = x, y
            for _ in range(n):
                px += rnd.uniform(-60, 60)
                py += rnd.uniform(-60, 60)
                pts.append((px, py, 0, 0, 0.3 if rnd.random() < 0.1 else 0))
            msp.add_lwpolyline(pts, format='xyseb', close=rnd.random() < 0.3, dxfattribs=attribs)
        elif kind < 0.64:
            length = rnd.expovariate(1 / 40.0)
            a = rnd.uniform(0, 2 * math.pi)
            msp.add_line((x, y), (x + length * math.cos(a), y + length * math.sin(a)), dxfattribs=attribs)
        elif kind < 0.72:
            msp.add_arc((x, y), rnd.expovariate(1 / 15.0) + 0.5, rnd.uniform(0, 360), rnd.uniform(0, 360),
                        dxfattribs=attribs)
        elif kind < 0.80:
            msp.add_circle((x, y), rnd.expovariate(1 / 10.0) + 0.5, dxfattribs=attribs)
        elif kind < 0.87:
            attribs.update(height=rnd.choice((2.5, 3.5, 5.0)), rotation=rnd.choice((0, 0, 0, 90)))
            msp.add_text('POS %d' % rnd.randint(1, 9999), dxfattribs=attribs).set_placement((x, y))
        elif kind < 0.90:
            attribs.update(char_height=2.5, insert=(x, y))
            msp.add_mtext('Teil %d\\PMenge %d' % (rnd.randint(1, 999), rnd.randint(1, 50)), dxfattribs=attribs)
        elif kind < 0.97:
            attribs.update(rotation=rnd.uniform(0, 360), xscale=rnd.choice((1, 1, 0.5, 2)),
                           color=rnd.choice((256, 1, 2, 3, 4)))
            attribs['yscale'] = attribs['xscale']
            msp.add_blockref(rnd.choice(names), (x, y), dxfattribs=attribs)
        else:
            hatch = msp.add_hatch(color=rnd.randint(1, 7), dxfattribs={'layer': attribs['layer']})
            w, h = rnd.uniform(5, 60), rnd.uniform(5, 60)
            hatch.paths.add_polyline_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], is_closed=True)
            if rnd.random() < 0.5:
                edges = hatch.paths.add_edge_path()
                edges.add_line((x + w, y + h), (x + w + 10, y + h))
                edges.add_arc((x + w + 10, y + h + 5), 5, -90, 90)
                edges.add_line((x + w + 10, y + h + 10), (x + w, y + h))


def drawing(count, seed):
    rnd = random.Random(seed)
    doc = ezdxf.new('R2000')
    layers = []
    for i, colour in enumerate((1, 2, 3, 4, 5, 6, 7, 8, 30, 150)):
        name = 'LAYER%02d' % i
        doc.layers.add(name, color=colour)
        layers.append(name)
    names = make_blocks(doc, rnd)
    add_mix(doc.modelspace(), rnd, names, count, layers)
    return doc


def size_of(doc):
    stream = io.StringIO()
    doc.write(stream)
    return len(stream.getvalue().encode('utf-8'))


def main():
    out = sys.argv[1]
    megabytes = float(sys.argv[2]) if len(sys.argv) > 2 else 50
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1993
    target = megabytes * 1024 * 1024
    # The size of a sample fixes the entity count.
    base = size_of(drawing(0, seed))
    sample = size_of(drawing(4000, seed)) - base
    count = max(0, int((target - base) / sample * 4000))
    drawing(count, seed).saveas(out)


if __name__ == '__main__':
    main()
