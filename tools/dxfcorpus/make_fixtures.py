#!/usr/bin/python3
"""Writes the DXF fixtures of the full reading's geometry tests and, beside
each group of them, the checks their picture must pass.

    tools/dxfcorpus/make_fixtures.py [OUT_DIR]      (default tests/dxf/corpus)

Needs Debian's python3-ezdxf (0.18). Every fixture draws a white frame
(0, 0)..(100, 100) around its content, so the frame's Line records fix the
drawing-to-pixel mapping of a test. The expected places come from ezdxf's
own geometry (paths, block references resolved to their entities), not from
the reader under test.

A NAME.expect file lists the drawings it holds for ("drawings A.dxf B.dxf")
and one check a line, in drawing units, colours as screen colours 0..15:
  frame X0 Y0 X1 Y1              the frame's corners (drawn in colour 15)
  line X1 Y1 X2 Y2 C             a Line record between the two places
  ink X Y C                      a pixel of colour C within 2 pixels
  blank X Y                      no ink within 1 pixel
  absent C                       no pixel and no Line record in colour C
  inkbox C SX0 SY0 SX1 SY1 EX0 EY0 EX1 EY1 TOL
                                 the ink of colour C inside box S spans box E
                                 (each edge within TOL; * leaves an edge free)
  extent C1 S1(4) C2 S2(4) AXIS A B TOL
                                 the ink extent of box 2 along AXIS (x or y)
                                 is A times that of box 1 plus B, within TOL
  same C1 S1(4) C2 S2(4)         the Line records of colour C1 in box 1 are
                                 those of colour C2 in box 2, moved by the
                                 difference of the boxes' lower-left corners
  differ C1 S1(4) C2 S2(4)       they are not
  stat KIND DRAWN SKIPPED        a line of the --stats output
  pattern X1 Y1 X2 Y2 C solid|dashed
                                 the Line record between the places is drawn
                                 with the solid line pattern (255) or another
  logtext TEXT                   the operation log holds TEXT
  view X0 Y0 X1 Y1               (in place of frame) the extents the view must
                                 show, placed by the view's formula: fitted
                                 with a margin of 2.5 %, centred
  nolog                          (first) drawn without an operation log
  note                           the redraw was cut: ink in the top-left
                                 corner, where the note stands
"""
import os as _os
import sys as _sys

# Sets (the CLASSES of a drawing) iterate in the order of their hashes: fixed.
if _os.environ.get('PYTHONHASHSEED') != '0':
    _os.environ['PYTHONHASHSEED'] = '0'
    _os.execv(_sys.executable, [_sys.executable] + _sys.argv)

import math
import os
import random
import sys
import uuid

# GUIDs (of solids) from a seeded source, so that a run writes the same bytes.
_guids = random.Random(14)
uuid.uuid4 = lambda: uuid.UUID(int=_guids.getrandbits(128), version=4)

import ezdxf  # noqa: E402

# The same run writes the same bytes: no creation time, no random GUIDs.
ezdxf.options.write_fixed_meta_data_for_testing = True
from ezdxf import colors, path as ezpath
from ezdxf.math import Vec3, OCS

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'tests', 'dxf',
                                                          'corpus')

VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def vga_of_rgb(rgb):
    """Nearest screen colour by squared RGB distance, ties to the lower index;
    refuses colours that are nearly tied, so a fixture never rests on a tie."""
    dist = sorted((sum((a - b) ** 2 for a, b in zip(rgb, VGA[i])), i) for i in range(16))
    assert dist[1][0] - dist[0][0] > 500, (rgb, dist[:2])
    return dist[0][1]


def vga_of_aci(aci):
    if aci == 7:
        return 15
    return vga_of_rgb(colors.aci2rgb(aci))


def fmt(v):
    return ('%.4f' % v).rstrip('0').rstrip('.') if isinstance(v, float) else str(v)


class Fixture:
    """One drawing of the frame and its content, and the checks it must pass."""

    def __init__(self, name, version, layers=(), linetypes=False):
        self.name = name
        self.doc = ezdxf.new(version, setup=linetypes)
        self.msp = self.doc.modelspace()
        self.checks = []
        self.layer_colour = {'0': 7}
        self.doc.layers.add('FRAME', color=7)
        for name_, colour in layers:
            self.add_layer(name_, colour)
        corners = [(0, 0), (100, 0), (100, 100), (0, 100)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            self.msp.add_line(a, b, dxfattribs={'layer': 'FRAME', 'color': 7})
        self.checks.append('frame 0 0 100 100')

    def add_layer(self, name, colour, off=False, frozen=False):
        layer = self.doc.layers.add(name, color=colour)
        if off:
            layer.off()
        if frozen:
            layer.freeze()
        self.layer_colour[name] = colour

    def check(self, *words):
        self.checks.append(' '.join(fmt(w) for w in words))

    def colour_of(self, entity, block_colour=7):
        """Screen colour of an entity: own colour, BYLAYER, BYBLOCK."""
        if entity.dxf.hasattr('true_color'):
            return vga_of_rgb(colors.int2rgb(entity.dxf.true_color))
        aci = entity.dxf.get('color', 256)
        if aci == 256:
            aci = self.layer_colour[entity.dxf.get('layer', '0')]
        if aci == 0:
            return block_colour
        return vga_of_aci(aci)

    def ink_along(self, entity, colour, samples=10, check='ink'):
        """Checks at points along the entity's own path."""
        p = ezpath.make_path(entity)
        self.ink_along_path(p, colour, samples, check)

    def ink_along_path(self, p, colour, samples=10, check='ink'):
        points = list(p.flattening(0.01))
        if len(points) < 2:
            return
        # Points equally spaced along the length, ends included.
        lengths = [0.0]
        for a, b in zip(points, points[1:]):
            lengths.append(lengths[-1] + a.distance(b))
        total = lengths[-1]
        j = 0
        for k in range(samples + 1):
            at = total * k / samples
            while j < len(lengths) - 2 and lengths[j + 1] < at:
                j += 1
            seg = lengths[j + 1] - lengths[j]
            t = 0 if seg == 0 else (at - lengths[j]) / seg
            q = points[j].lerp(points[j + 1], t)
            if check == 'ink':
                self.check('ink', round(q.x, 3), round(q.y, 3), colour)
            else:
                self.check('blank', round(q.x, 3), round(q.y, 3))

    def ink_of_entities(self, entities, block_colour, samples=6, check='ink'):
        """Checks along entities as a block reference resolves them."""
        for e in entities:
            kind = e.dxftype()
            colour = self.colour_of(e, block_colour)
            if kind == 'INSERT':
                self.ink_of_entities(e.virtual_entities(), colour, samples, check)
            elif kind == 'LINE':
                if check == 'ink':
                    s, t = e.dxf.start, e.dxf.end
                    self.check('line', round(s.x, 3), round(s.y, 3), round(t.x, 3), round(t.y, 3), colour)
                else:
                    self.ink_along(e, colour, samples, check)
            elif kind in ('CIRCLE', 'ARC', 'ELLIPSE', 'SPLINE', 'LWPOLYLINE', 'POLYLINE', 'SOLID', 'TRACE'):
                self.ink_along(e, colour, samples, check)
            elif kind == '3DFACE':
                for a, b in face_edges(e):
                    self.ink_along_path(ezpath.from_vertices([a, b]), colour, 3, check)
            elif kind in ('MTEXT', 'TEXT', 'ATTRIB', 'POINT', 'ATTDEF'):
                pass  # texts are checked by their boxes
            else:
                raise ValueError(kind)

    def save(self, variants=('',)):
        os.makedirs(OUT, exist_ok=True)
        names = []
        for variant in variants:
            file = self.name + variant + '.dxf'
            target = os.path.join(OUT, file)
            if variant == '-bin':
                self.doc.saveas(target, fmt='bin')
            else:
                self.doc.saveas(target)
                if variant == '-crlf':
                    with open(target, 'rb') as f:
                        data = f.read()
                    with open(target, 'wb') as f:
                        f.write(data.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n'))
            names.append(file)
        write_expect(self.name, names, self.checks)


def write_expect(name, drawings, checks):
    with open(os.path.join(OUT, name + '.expect'), 'w') as f:
        f.write('drawings ' + ' '.join(drawings) + '\n')
        for c in checks:
            f.write(c + '\n')


def face_edges(face):
    """Visible edges of a 3DFACE (flag bits 1, 2, 4, 8 hide edges 1..4)."""
    v = [face.dxf.vtx0, face.dxf.vtx1, face.dxf.vtx2, face.dxf.vtx3]
    flags = face.dxf.get('invisible', 0)
    edges = []
    for i in range(4):
        a, b = v[i], v[(i + 1) % 4]
        if flags & (1 << i) or a.isclose(b):
            continue
        edges.append((a, b))
    return edges


def cell(col, row):
    """Lower-left corner of one of the 5 x 5 cells of 20 units."""
    return Vec3(col * 20, row * 20)


# ---------------------------------------------------------------- geometry

def geometry(name, version):
    """Lines, points, circles, arcs (one mirrored by its extrusion),
    polylines of every form, solids, traces, faces; from R2000 on also
    LWPOLYLINE, ELLIPSE and SPLINE."""
    f = Fixture(name, version, layers=[('LINES', 3), ('ROT', 1)])
    m = f.msp
    modern = version != 'R12'
    # LINE by layer colour (3 -> 2) and by its own colour.
    o = cell(0, 4)
    for e in (m.add_line(o + (2, 2), o + (18, 18), dxfattribs={'layer': 'LINES'}),
              m.add_line(o + (2, 18), o + (18, 2), dxfattribs={'color': 5}),
              # a z coordinate changes nothing in the plan
              m.add_line(o + (2, 10, 7), o + (18, 10, -3), dxfattribs={'color': 2})):
        f.ink_of_entities([e], 15)
    # POINT: one pixel.
    o = cell(1, 4)
    m.add_point(o + (10, 10), dxfattribs={'color': 6})
    f.check('ink', o.x + 10, o.y + 10, vga_of_aci(6))
    f.check('blank', o.x + 14, o.y + 10)
    # CIRCLE; ARC from 30 to 150 degrees; ARC across 0 degrees (350 to 80).
    o = cell(2, 4)
    f.ink_of_entities([m.add_circle(o + (10, 10), 8, dxfattribs={'color': 4})], 15, 12)
    f.check('blank', o.x + 10, o.y + 10)
    o = cell(3, 4)
    f.ink_of_entities([m.add_arc(o + (10, 6), 8, 30, 150, dxfattribs={'color': 2})], 15, 8)
    f.check('blank', o.x + 10, o.y + 6 - 8)
    o = cell(4, 4)
    f.ink_of_entities([m.add_arc(o + (10, 10), 7, 350, 80, dxfattribs={'color': 6})], 15, 8)
    f.check('blank', o.x + 10 - 7, o.y + 10)
    # Mirrored by extrusion (0, 0, -1): OCS x runs along -WCS x.
    o = cell(0, 3)
    ocs = OCS((0, 0, -1))
    centre_wcs = o + (10, 10)
    centre_ocs = ocs.from_wcs(centre_wcs)
    arc = m.add_arc(centre_ocs, 8, 0, 90, dxfattribs={'color': 4, 'extrusion': (0, 0, -1)})
    f.ink_of_entities([arc], 15, 8)
    f.check('ink', centre_wcs.x - 8 * math.cos(math.radians(45)), centre_wcs.y + 8 * math.sin(math.radians(45)),
            vga_of_aci(4))
    f.check('blank', centre_wcs.x + 8 * math.cos(math.radians(45)), centre_wcs.y + 8 * math.sin(math.radians(45)))
    circle = m.add_circle(ocs.from_wcs(o + (15, 4)), 2, dxfattribs={'color': 5, 'extrusion': (0, 0, -1)})
    f.ink_of_entities([circle], 15, 8)
    # POLYLINE 2-D, closed, one bulge (a half circle on its first segment).
    o = cell(1, 3)
    pl = m.add_polyline2d([o + (2, 2), o + (18, 2), o + (18, 12), o + (2, 12)], close=True,
                          dxfattribs={'color': 5})
    pl.vertices[0].dxf.bulge = -0.5
    f.ink_of_entities([pl], 15, 16)
    # POLYLINE 3-D: the plan of a helix-like run.
    o = cell(2, 3)
    p3 = m.add_polyline3d([o + (2, 2, 0), o + (18, 4, 5), o + (16, 18, 10), o + (4, 16, 15)],
                          dxfattribs={'color': 6})
    f.ink_of_entities([p3], 15, 10)
    # Polyface (a box) and a 3 x 3 mesh, as wires.
    o = cell(3, 3)
    pf = m.add_polyface(dxfattribs={'color': 2})
    a, b, c, d = o + (3, 3), o + (17, 3), o + (17, 17), o + (3, 17)
    pf.append_face([a, b, c, d])
    pf.append_face([a, b, b + (0, 0, 5), a + (0, 0, 5)])
    f.ink_of_entities(pf.virtual_entities(), 15, 4)
    o = cell(4, 3)
    mesh = m.add_polymesh((3, 3), dxfattribs={'color': 4})
    for i in range(3):
        for j in range(3):
            mesh.set_mesh_vertex((i, j), o + (3 + 7 * i, 3 + 7 * j, (i + j) % 2))
    f.ink_of_entities(mesh.virtual_entities(), 15, 4)
    # SOLID (a quad in the order of its corners) and a triangle; TRACE.
    o = cell(0, 2)
    solid = m.add_solid([o + (2, 2), o + (18, 2), o + (2, 10), o + (18, 10)], dxfattribs={'color': 6})
    f.ink_of_entities([solid], 15, 12)
    tri = m.add_solid([o + (4, 12), o + (16, 12), o + (10, 18)], dxfattribs={'color': 5})
    f.ink_of_entities([tri], 15, 9)
    o = cell(1, 2)
    trace = m.add_trace([o + (2, 2), o + (18, 2), o + (2, 8), o + (18, 8)], dxfattribs={'color': 4})
    f.ink_of_entities([trace], 15, 12)
    # 3DFACE with its second edge invisible.
    face = m.add_3dface([o + (2, 11), o + (18, 11), o + (18, 18), o + (2, 18)],
                        dxfattribs={'color': 2, 'invisible': 2})
    f.ink_of_entities([face], 15)
    f.check('blank', o.x + 18, o.y + 14.5)
    # Entity colours past the first seven, a colour on a layer of another colour.
    o = cell(2, 2)
    e = m.add_line(o + (2, 2), o + (18, 2), dxfattribs={'color': 170, 'layer': 'ROT'})  # blue
    f.ink_of_entities([e], 15)
    e = m.add_line(o + (2, 6), o + (18, 6), dxfattribs={'color': 92, 'layer': 'ROT'})  # greenish
    f.ink_of_entities([e], 15)
    e = m.add_line(o + (2, 10), o + (18, 10), dxfattribs={'layer': 'ROT'})  # by layer: ACI 1
    f.ink_of_entities([e], 15)
    if version not in ('R12', 'R2000'):
        # True colour (from R2004 on) wins over the colour number.
        e = m.add_line(o + (2, 14), o + (18, 14), dxfattribs={'color': 1})
        e.rgb = (250, 250, 80)  # yellow
        f.ink_of_entities([e], 15)
    if modern:
        # LWPOLYLINE: open with a bulge, and closed.
        o = cell(3, 2)
        lw = m.add_lwpolyline([(o.x + 2, o.y + 2, 0, 0, 1), (o.x + 18, o.y + 2, 0, 0, 0), (o.x + 18, o.y + 10)],
                              format='xyseb', dxfattribs={'color': 6})
        f.ink_of_entities([lw], 15, 16)
        f.check('ink', o.x + 10, o.y - 6, vga_of_aci(6))  # the bulge swings below the cell
        lw2 = m.add_lwpolyline([o + (4, 12), o + (16, 12), o + (10, 18)], close=True, dxfattribs={'color': 2})
        f.ink_of_entities([lw2], 15, 9)
        # ELLIPSE: full and rotated; a partial one from parameter 0 to pi.
        o = cell(4, 2)
        el = m.add_ellipse(o + (10, 10), major_axis=(8, 4), ratio=0.4, dxfattribs={'color': 5})
        f.ink_of_entities([el], 15, 16)
        o = cell(0, 1)
        el2 = m.add_ellipse(o + (10, 8), major_axis=(0, 8), ratio=0.5, start_param=0, end_param=math.pi,
                            dxfattribs={'color': 4})
        f.ink_of_entities([el2], 15, 10)
        f.check('blank', o.x + 10 + 4, o.y + 8)  # the half not drawn
        # SPLINE by control points (cubic), a rational one (weights), one by fit points.
        o = cell(1, 1)
        sp = m.add_open_spline([o + (2, 2), o + (6, 18), o + (14, 18), o + (18, 2)], degree=3,
                               dxfattribs={'color': 6})
        f.ink_of_entities([sp], 15, 12)
        o = cell(2, 1)
        sp2 = m.add_rational_spline([o + (2, 2), o + (2, 18), o + (18, 18)], weights=[1, 0.7071, 1], degree=2,
                                    dxfattribs={'color': 2})
        f.ink_of_entities([sp2], 15, 12)
        o = cell(3, 1)
        sp3 = m.add_spline([o + (2, 10), o + (7, 17), o + (13, 3), o + (18, 10)], dxfattribs={'color': 5})
        assert len(sp3.control_points) == 0  # fit points only
        for q in [o + (2, 10), o + (7, 17), o + (13, 3), o + (18, 10)]:
            f.check('ink', q.x, q.y, vga_of_aci(5))  # a fit spline passes its fit points
    # Binary: 1-byte group codes in R12, 2-byte ones from R2000 on.
    f.save(('', '-crlf', '-bin') if version in ('R12', 'R2000') else ('', '-bin') if version == 'R2018' else ('',))
    return f


# ---------------------------------------------------------------- texts

def texts(name, version, codepage=None):
    """TEXT with height, rotation, width, oblique and the alignments, special
    characters, umlauts; ATTRIB; from R2000 on MTEXT."""
    f = Fixture(name, version)
    m = f.msp
    modern = version != 'R12'
    if codepage:
        f.doc.header['$DWGCODEPAGE'] = codepage
    h = 4.0

    def box(x0, y0, x1, y1):
        return [x0, y0, x1, y1]

    # Alignments on a common x = 50 (72: 0 left, 1 centre, 2 right) on rows.
    m.add_text('HEH', dxfattribs={'height': h, 'color': 2}).set_placement((50, 92))
    f.check('inkbox', vga_of_aci(2), *box(30, 90, 99, 98), 50, 92, '*', 92 + h, 1.0)
    m.add_text('HEH', dxfattribs={'height': h, 'color': 4}).set_placement((50, 86), align=ezdxf.enums.TextEntityAlignment.CENTER)
    f.check('inkbox', vga_of_aci(4), *box(30, 84, 70, 90.5), '*', 86, '*', 86 + h, 1.0)
    f.check('extent', vga_of_aci(2), *box(30, 90, 99, 98), vga_of_aci(4), *box(30, 84, 70, 90.5), 'x', 1, 0, 1.0)
    m.add_text('HEH', dxfattribs={'height': h, 'color': 5}).set_placement((50, 80), align=ezdxf.enums.TextEntityAlignment.RIGHT)
    f.check('inkbox', vga_of_aci(5), *box(20, 78, 70, 84.5), '*', 80, 50, 80 + h, 1.0)
    # Middle (72 = 4) and top (73 = 3) at (20, 70).
    m.add_text('HH', dxfattribs={'height': h, 'color': 6}).set_placement((20, 70), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
    f.check('inkbox', vga_of_aci(6), *box(5, 64, 35, 76), '*', 70 - h / 2, '*', 70 + h / 2, 1.0)
    m.add_text('HH', dxfattribs={'height': h, 'color': 2}).set_placement((50, 70), align=ezdxf.enums.TextEntityAlignment.TOP_LEFT)
    f.check('inkbox', vga_of_aci(2), *box(45, 62, 70, 72), 50, 70 - h, '*', 70, 1.0)
    m.add_text('HHH', dxfattribs={'height': h, 'color': 4}).set_placement((80, 70), align=ezdxf.enums.TextEntityAlignment.MIDDLE)
    f.check('inkbox', vga_of_aci(4), *box(70, 64, 96, 76), '*', 70 - h / 2, '*', 70 + h / 2, 1.0)
    f.check('extent', vga_of_aci(4), *box(70, 64, 96, 76), vga_of_aci(4), *box(70, 64, 80, 76), 'x', 0.5, 0, 0.6)
    # ALIGNED (between two points, height scaled) and FIT (height kept).
    m.add_text('HHH', dxfattribs={'height': h, 'color': 5}).set_placement((60, 62), (95, 62), align=ezdxf.enums.TextEntityAlignment.FIT)
    # (the advance of the letters is stretched over 60..95, their side
    # bearings with it: the ink is centred, far wider than the natural 11.4)
    f.check('inkbox', vga_of_aci(5), *box(55, 60, 99, 68), '*', 62, '*', 62 + h, 1.0)
    f.check('extent', vga_of_aci(5), *box(55, 60, 99, 68), vga_of_aci(5), *box(55, 60, 77.5, 68), 'x', 0.5, 0, 0.6)
    f.check('extent', vga_of_aci(5), *box(55, 60, 99, 68), vga_of_aci(5), *box(55, 60, 99, 68), 'x', 0, 32, 4.5)
    # Rotation 90: up from the insertion point.
    m.add_text('HHH', dxfattribs={'height': h, 'color': 6, 'rotation': 90}).set_placement((10, 30))
    f.check('inkbox', vga_of_aci(6), *box(2, 28, 12, 60), 10 - h, 30, 10, '*', 1.0)
    # Width factor 2 against 1; oblique 30 against upright.
    m.add_text('HHHH', dxfattribs={'height': h, 'color': 4}).set_placement((20, 50))
    m.add_text('HHHH', dxfattribs={'height': h, 'color': 5, 'width': 2}).set_placement((20, 44))
    f.check('extent', vga_of_aci(4), *box(15, 49, 60, 56), vga_of_aci(5), *box(15, 43, 80, 49.5), 'x', 2, 0, 1.5)
    f.check('inkbox', vga_of_aci(5), *box(15, 43, 80, 49.5), 20, 44, '*', 44 + h, 1.6)  # bearings widen too
    m.add_text('IIII', dxfattribs={'height': h, 'color': 2}).set_placement((20, 36))
    m.add_text('IIII', dxfattribs={'height': h, 'color': 6, 'oblique': 30}).set_placement((20, 30))
    f.check('extent', vga_of_aci(2), *box(15, 35, 60, 42), vga_of_aci(6), *box(15, 29, 60, 35.5), 'x', 1, h * math.tan(math.radians(30)), 0.8)
    # Special characters written two ways: the codes and the characters themselves.
    m.add_text('10%%d %%p1 50%%%', dxfattribs={'height': h, 'color': 4}).set_placement((20, 20))
    m.add_text('10\\U+00B0 \\U+00B11 50%', dxfattribs={'height': h, 'color': 5}).set_placement((20, 14))
    f.check('same', vga_of_aci(4), *box(18, 19, 99, 26), vga_of_aci(5), *box(18, 13, 99, 20))
    m.add_text('%%c8', dxfattribs={'height': h, 'color': 2}).set_placement((70, 36))
    m.add_text('%%C8', dxfattribs={'height': h, 'color': 6}).set_placement((70, 30))
    f.check('same', vga_of_aci(2), *box(68, 34, 99, 42), vga_of_aci(6), *box(68, 28, 99, 35.5))
    # Umlauts: as the file's own characters and as \U+ codes; not as "?".
    m.add_text('\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df', dxfattribs={'height': h, 'color': 4}).set_placement((20, 6))
    m.add_text('\\U+00C4\\U+00D6\\U+00DC\\U+00E4\\U+00F6\\U+00FC\\U+00DF',
               dxfattribs={'height': h, 'color': 5}).set_placement((60, 6))
    m.add_text('???????', dxfattribs={'height': h, 'color': 6}).set_placement((60, 2))
    f.check('same', vga_of_aci(4), *box(18, 4, 58, 12), vga_of_aci(5), *box(58, 4, 98, 12))
    f.check('differ', vga_of_aci(5), *box(58, 4, 98, 12), vga_of_aci(6), *box(58, -0.5, 98, 7.5))
    # ATTRIB after an INSERT: the visible one like a TEXT at its place, the invisible not.
    blk = f.doc.blocks.new('TAGS')
    blk.add_line((0, 0), (6, 0), dxfattribs={'color': 2})
    blk.add_attdef('NAME', (0, 1), dxfattribs={'height': h, 'color': 6})
    blk.add_attdef('HIDDEN', (0, -6), dxfattribs={'height': h, 'color': 1, 'flags': 1})
    ins = m.add_blockref('TAGS', (70, 48))
    ins.add_attrib('NAME', 'HEH', (70, 49), dxfattribs={'height': h, 'color': 6})
    ins.add_attrib('HIDDEN', 'HEH', (70, 42), dxfattribs={'height': h, 'color': 1, 'flags': 1})
    m.add_text('HEH', dxfattribs={'height': h, 'color': 6}).set_placement((70, 55))
    f.check('same', vga_of_aci(6), *box(69, 48.5, 99, 53.5), vga_of_aci(6), *box(69, 54.5, 99, 59.5))
    f.check('absent', vga_of_aci(1))
    f.check('stat', 'ATTRIB', 1, 1)
    if modern:
        # MTEXT: formatting codes stripped, \P breaks, stacked fractions, \~.
        m.add_mtext('AB\\PCD', dxfattribs={'char_height': h, 'color': 2, 'insert': (20, 100 - 1), 'attachment_point': 1})
        # (top left at the frame's top edge row)
        f.check('inkbox', vga_of_aci(2), *box(18, 84, 40, 99.5), 20, 99 - h - 5 / 3 * h, '*', 99, 1.5)
    # UTF-8 texts in the binary form too.
    f.save(('', '-bin') if version == 'R2007' else ('',))
    return f


def mtexts(name, version):
    """MTEXT as plain text (R2000 on)."""
    f = Fixture(name, version)
    m = f.msp
    h = 4.0

    def box(x0, y0, x1, y1):
        return [x0, y0, x1, y1]

    def mt(text, x, y, colour, **attribs):
        d = {'char_height': h, 'color': colour, 'insert': (x, y), 'attachment_point': 1}
        d.update(attribs)
        return m.add_mtext(text, dxfattribs=d)

    # Plain against formatted, on rows 10 apart: same strokes.
    mt('AB\\PCD', 5, 95, 2)
    mt('{\\fArial|b1|i0;A}\\H1.0x;\\C3;B\\PC{D}', 45, 95, 4)
    f.check('same', vga_of_aci(2), *box(4, 80, 40, 96), vga_of_aci(4), *box(44, 80, 80, 96))
    # Two rows: top at 95, two lines of height h with the line spacing between.
    f.check('inkbox', vga_of_aci(2), *box(4, 80, 40, 96), 5, 95 - h - 5 / 3 * h, '*', 95, 1.2)
    # (a TEXT holds the characters as they are; the MTEXT's top line stands
    # on 75 - h, where the TEXT's base line is)
    m.add_text('1/2 A B \\ {x}', dxfattribs={'height': 3, 'color': 5}).set_placement((2, 75 - 3))
    mt('\\S1^2; A\\~B \\\\ \\{x\\}', 50, 75, 6, char_height=3)
    f.check('same', vga_of_aci(5), *box(1, 69, 48, 76), vga_of_aci(6), *box(49, 69, 98, 76))
    # Attachment 5 (middle centre) at (30, 55).
    mt('HHH', 30, 55, 2, attachment_point=5)
    f.check('inkbox', vga_of_aci(2), *box(10, 48, 50, 62), '*', 55 - h / 2, '*', 55 + h / 2, 1.0)
    f.check('extent', vga_of_aci(2), *box(10, 48, 50, 62), vga_of_aci(2), *box(10, 48, 30, 62), 'x', 0.5, 0, 0.6)
    # Attachment 9 (bottom right) at (90, 50).
    mt('HHH', 90, 50, 4, attachment_point=9)
    f.check('inkbox', vga_of_aci(4), *box(60, 48, 95, 58), '*', 50, 90, 50 + h, 1.0)
    # Rotation 90 by group 50 and by direction (0, 1): the same strokes.
    mt('HEHE', 20, 10, 5, rotation=90)
    mt('HEHE', 40, 10, 6, text_direction=(0, 1, 0))
    f.check('same', vga_of_aci(5), *box(10, 8, 27, 40), vga_of_aci(6), *box(30, 8, 47, 40))
    f.check('inkbox', vga_of_aci(5), *box(10, 8, 27, 40), 20, 10, 20 + h, '*', 1.0)
    # A text longer than one group of 250 characters (groups 3 then 1):
    # 22 lines of ten letters.
    long = '\\P'.join(['HHHHHHHHHH'] * 22)
    assert len(long) > 250
    mt(long, 50, 45, 2, char_height=1.0)
    f.check('inkbox', vga_of_aci(2), *box(48, 2, 75, 46), 50, 45 - 1 - 21 * 5 / 3, '*', 45, 1.0)
    f.save(('',))
    return f


# ---------------------------------------------------------------- blocks

def blocks(name, version):
    """INSERT with base point, scale and rotation, MINSERT, nested blocks,
    BYBLOCK colours, DIMENSION through its block; from R2000 on LEADER,
    HATCH, IMAGE and WIPEOUT."""
    f = Fixture(name, version, layers=[('PARTS', 5)])
    m = f.msp
    doc = f.doc
    modern = version != 'R12'
    bolt = doc.blocks.new('BOLT', base_point=(2, 2))
    bolt.add_circle((2, 2), 2, dxfattribs={'color': 0})       # BYBLOCK
    bolt.add_line((0, 2), (4, 2), dxfattribs={'color': 0})
    bolt.add_line((2, 0), (2, 4), dxfattribs={'color': 6})    # its own colour
    pair = doc.blocks.new('PAIR')
    pair.add_blockref('BOLT', (2, 2), dxfattribs={'color': 0})
    pair.add_blockref('BOLT', (8, 2), dxfattribs={'color': 2, 'rotation': 45})
    pair.add_line((0, 0), (10, 0), dxfattribs={'layer': 'PARTS'})  # BYLAYER inside a block
    inserts = [
        m.add_blockref('BOLT', (10, 90), dxfattribs={'color': 4}),
        m.add_blockref('BOLT', (30, 90), dxfattribs={'color': 5, 'xscale': 2, 'yscale': 1, 'rotation': 30}),
        m.add_blockref('BOLT', (50, 90), dxfattribs={'xscale': -1}),  # mirrored; BYBLOCK of a BYLAYER insert
        m.add_blockref('PAIR', (60, 80), dxfattribs={'color': 6, 'xscale': 2, 'yscale': 2}),
        m.add_blockref('PAIR', (20, 60), dxfattribs={'color': 4, 'rotation': 90, 'layer': 'PARTS'}),
        m.add_blockref('BOLT', (40, 50), dxfattribs={'color': 2, 'column_count': 3, 'row_count': 2,
                                                      'column_spacing': 8, 'row_spacing': 7}),
    ]
    for ins in inserts:
        colour = f.colour_of(ins)
        parts = ins.multi_insert() if ins.mcount > 1 else [ins]
        for part in parts:
            f.ink_of_entities(part.virtual_entities(), colour, 6)
    # DIMENSION: drawn through the block its group 2 names.
    dim = m.add_linear_dim(base=(20, 30), p1=(10, 20), p2=(40, 20), dxfattribs={'color': 5})
    dim.render()
    d = dim.dimension
    kinds = [e.dxftype() for e in d.virtual_entities()]
    assert 'LINE' in kinds, kinds
    f.ink_of_entities([e for e in d.virtual_entities() if e.dxftype() == 'LINE'], f.colour_of(d), 6)
    if modern:
        # LEADER: its vertices, with an arrow head at the first.
        leader = m.add_leader([(60, 20), (70, 30), (85, 30)], dxfattribs={'color': 2})
        f.ink_along_path(ezpath.from_vertices([(60, 20), (70, 30), (85, 30)]), vga_of_aci(2), 12)
        # HATCH: a polyline path with a bulge, and an edge path of a line, an
        # arc, an elliptic arc and a spline: their outlines.
        hatch = m.add_hatch(color=4)
        hatch.paths.add_polyline_path([(55, 40, 0), (75, 40, 0.5), (75, 48, 0), (55, 48, 0)], is_closed=True)
        edges = hatch.paths.add_edge_path()
        edges.add_line((80, 40), (95, 40))
        edges.add_arc((95, 44), 4, -90, 90)
        edges.add_ellipse((90, 48), major_axis=(-5, 0), ratio=0.5, start_angle=0, end_angle=180)
        edges.add_spline(control_points=[(85, 48), (83, 46), (82, 43), (80, 40)], degree=3)
        for p in ezpath.from_hatch(hatch):
            f.ink_along_path(p, vga_of_aci(4), 16)
        # IMAGE and WIPEOUT as their frames.
        image_def = doc.add_image_def(filename='PLAN.PNG', size_in_pixel=(200, 100))
        image = m.add_image(image_def, insert=(5, 5), size_in_units=(20, 10), dxfattribs={'color': 6})
        f.ink_along_path(ezpath.from_vertices(image.boundary_path_wcs(), close=True), vga_of_aci(6), 12)
        wipeout = m.add_wipeout([(30, 5), (45, 5), (45, 15), (30, 15)], dxfattribs={'color': 2})
        f.ink_along_path(ezpath.from_vertices(wipeout.boundary_path_wcs(), close=True), vga_of_aci(2), 12)
    f.save(('', '-crlf') if version == 'R2000' else ('',))
    return f


# ---------------------------------------------------------------- not drawn

def hidden(name, version):
    """What is not drawn and does not count in the extents: entities on
    layers that are off or frozen, paper space, XLINE and RAY (they are cut
    at the window instead), solids, regions and bodies; far outside the frame
    so that counting them would move the frame."""
    f = Fixture(name, version)
    m = f.msp
    modern = version != 'R12'
    f.add_layer('AUS', 1, off=True)
    f.add_layer('EIS', 1, frozen=True)
    f.add_layer('HELL', 3)
    for layer in ('AUS', 'EIS'):
        m.add_line((20, 20), (80, 80), dxfattribs={'layer': layer})
        m.add_circle((500, 500), 30, dxfattribs={'layer': layer})
        m.add_line((-300, -300), (-200, -200), dxfattribs={'layer': layer, 'color': 2})
    # A block on a drawn layer whose content sits on a frozen layer.
    blk = f.doc.blocks.new('FROZEN')
    blk.add_line((0, 0), (30, 0), dxfattribs={'layer': 'EIS'})
    blk.add_circle((0, 0), 300, dxfattribs={'layer': 'EIS'})
    m.add_blockref('FROZEN', (20, 50), dxfattribs={'layer': 'HELL'})
    f.ink_of_entities([m.add_line((30, 40), (70, 40), dxfattribs={'layer': 'HELL'})], 15)
    # Paper space: the active layout (67 = 1 in ENTITIES) and a second one.
    paper = f.doc.layout('Layout1')
    paper.add_line((20, 80), (80, 20), dxfattribs={'color': 1})
    paper.add_circle((1000, 1000), 50, dxfattribs={'color': 1})
    if modern:
        second = f.doc.layouts.new('Blatt2')
        second.add_line((20, 70), (80, 70), dxfattribs={'color': 1})
        second.add_circle((-1000, 1000), 50, dxfattribs={'color': 1})
        # XLINE and RAY: drawn, cut at the window, but no part of the extents.
        m.add_xline((50, 60), (1, 0), dxfattribs={'color': 5})
        m.add_ray((50, 10), (0, -1), dxfattribs={'color': 6})
        f.check('ink', 2, 60, vga_of_aci(5))
        f.check('ink', 98, 60, vga_of_aci(5))
        f.check('ink', 50, 5, vga_of_aci(6))
        f.check('blank', 50, 15)
        f.check('stat', 'XLINE', 1, 0)
        f.check('stat', 'RAY', 1, 0)
    for x, y in [(30, 30), (50, 50), (70, 70), (35, 65), (65, 35), (40, 50)]:
        f.check('blank', x, y)
    if modern:
        # Kinds the reading skips: counted, not drawn.
        m.add_3dsolid(dxfattribs={'color': 1})
        m.add_region(dxfattribs={'color': 1})
        m.add_body(dxfattribs={'color': 1})
        for kind in ('3DSOLID', 'REGION', 'BODY'):
            f.check('stat', kind, 0, 1)
    f.check('absent', vga_of_aci(1))
    f.check('absent', vga_of_aci(2))
    f.save(('',))
    return f


# ---------------------------------------------------------------- line types

def linetypes(name, version):
    """The file's line types by layer, by entity and BYBLOCK choose a dashed
    pattern; CONTINUOUS, and BYLAYER on a continuous layer, the solid one."""
    f = Fixture(name, version, linetypes=True)
    m = f.msp
    f.doc.layers.add('STRICH', color=3, linetype='DASHED')
    f.layer_colour['STRICH'] = 3
    f.doc.layers.add('VOLL', color=5, linetype='CONTINUOUS')
    f.layer_colour['VOLL'] = 5
    blk = f.doc.blocks.new('MITTE')
    blk.add_line((0, 0), (60, 0), dxfattribs={'linetype': 'BYBLOCK', 'color': 6})
    rows = [
        (90, {'layer': 'STRICH'}, 2, 'dashed'),                           # by layer
        (80, {'layer': 'VOLL', 'linetype': 'CENTER'}, 1, 'dashed'),       # by entity
        (70, {'layer': 'VOLL'}, 1, 'solid'),                              # by layer, continuous
        (60, {'layer': 'STRICH', 'linetype': 'CONTINUOUS'}, 2, 'solid'),  # entity over layer
        (50, {'layer': 'VOLL', 'linetype': 'DOT'}, 1, 'dashed'),
    ]
    for y, attribs, colour, kind in rows:
        m.add_line((20, y), (80, y), dxfattribs=attribs)
        f.check('pattern', 20, y, 80, y, colour, kind)
    m.add_blockref('MITTE', (20, 40), dxfattribs={'linetype': 'DASHED'})
    f.check('pattern', 20, 40, 80, 40, vga_of_aci(6), 'dashed')
    m.add_blockref('MITTE', (20, 30))
    f.check('pattern', 20, 30, 80, 30, vga_of_aci(6), 'solid')
    f.save(('',))
    return f


# ---------------------------------------------------------------- by hand

def tags(pairs, crlf=False):
    end = '\r\n' if crlf else '\n'
    return ''.join('%3d%s%s%s' % (code, end, value, end) for code, value in pairs)


def frame_tags(layer_field=True):
    out = []
    for (x1, y1), (x2, y2) in [((0, 0), (100, 0)), ((100, 0), (100, 100)), ((100, 100), (0, 100)),
                               ((0, 100), (0, 0))]:
        out += [(0, 'LINE'), (8, 'FRAME'), (62, 7), (10, x1), (20, y1), (11, x2), (21, y2)]
    return out


def r10(name):
    """A release 10 drawing (AC1006) as written then: no handles, no
    subclasses, a LAYER table, a block inserted; LF line ends."""
    pairs = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1006'), (9, '$EXTMIN'), (10, 0.0), (20, 0.0),
             (9, '$EXTMAX'), (10, 100.0), (20, 100.0), (0, 'ENDSEC'),
             (0, 'SECTION'), (2, 'TABLES'), (0, 'TABLE'), (2, 'LAYER'), (70, 2),
             (0, 'LAYER'), (2, 'FRAME'), (70, 0), (62, 7), (6, 'CONTINUOUS'),
             (0, 'LAYER'), (2, 'TEIL'), (70, 0), (62, 3), (6, 'CONTINUOUS'), (0, 'ENDTAB'), (0, 'ENDSEC'),
             (0, 'SECTION'), (2, 'BLOCKS'), (0, 'BLOCK'), (8, '0'), (2, 'KREUZ'), (70, 0), (10, 0.0), (20, 0.0),
             (0, 'LINE'), (8, '0'), (10, -5.0), (20, 0.0), (11, 5.0), (21, 0.0),
             (0, 'LINE'), (8, '0'), (10, 0.0), (20, -5.0), (11, 0.0), (21, 5.0), (0, 'ENDBLK'), (8, '0'),
             (0, 'ENDSEC'), (0, 'SECTION'), (2, 'ENTITIES')]
    pairs += frame_tags()
    pairs += [(0, 'LINE'), (8, 'TEIL'), (10, 10.0), (20, 10.0), (30, 0.0), (11, 40.0), (21, 30.0), (31, 0.0),
              (0, 'CIRCLE'), (8, 'TEIL'), (62, 5), (10, 70.0), (20, 70.0), (40, 10.0),
              (0, 'ARC'), (8, 'TEIL'), (10, 30.0), (20, 70.0), (40, 10.0), (50, 0.0), (51, 180.0),
              (0, 'POLYLINE'), (8, 'TEIL'), (66, 1), (70, 1),
              (0, 'VERTEX'), (8, 'TEIL'), (10, 60.0), (20, 10.0), (0, 'VERTEX'), (8, 'TEIL'), (10, 90.0), (20, 10.0),
              (0, 'VERTEX'), (8, 'TEIL'), (10, 90.0), (20, 30.0), (0, 'SEQEND'), (8, 'TEIL'),
              (0, 'INSERT'), (8, 'TEIL'), (2, 'KREUZ'), (10, 50.0), (20, 50.0), (41, 2.0), (42, 2.0), (50, 0.0),
              (0, 'ENDSEC'), (0, 'EOF')]
    with open(os.path.join(OUT, name + '.dxf'), 'w', newline='') as out:
        out.write(tags(pairs))
    checks = ['frame 0 0 100 100', 'line 10 10 40 30 2']
    for k in range(12):
        a = 2 * math.pi * k / 12
        checks.append('ink %s %s 1' % (fmt(70 + 10 * math.cos(a)), fmt(70 + 10 * math.sin(a))))
    for k in range(7):
        a = math.pi * k / 6
        checks.append('ink %s %s 2' % (fmt(30 + 10 * math.cos(a)), fmt(70 + 10 * math.sin(a))))
    checks.append('blank 30 62')
    for (x, y) in [(60, 10), (75, 10), (90, 10), (90, 20), (90, 30), (75, 20), (67.5, 15)]:
        checks.append('ink %s %s 2' % (fmt(x), fmt(y)))
    checks += ['line 40 50 60 50 2', 'line 50 40 50 60 2', 'stat LINE 7 0']
    write_expect(name, [name + '.dxf'], checks)


def headerless(name):
    """Only an ENTITIES section, CR line ends, right-aligned codes with
    blanks, a byte order mark, and junk after EOF."""
    pairs = [(0, 'SECTION'), (2, 'ENTITIES')] + frame_tags() + [
        (0, 'LINE'), (8, '0'), (62, 4), (10, 20.0), (20, 80.0), (11, 80.0), (21, 20.0),
        (0, 'ENDSEC'), (0, 'EOF')]
    text = ''.join(' %3d \r%s\r' % (code, value) for code, value in pairs)
    with open(os.path.join(OUT, name + '.dxf'), 'wb') as out:
        out.write(b'\xef\xbb\xbf' + text.encode('ascii') + b'\r\n0\r\nLINE\r\n8\r\n0\r\n garbage \x00\xff')
    write_expect(name, [name + '.dxf'], ['frame 0 0 100 100', 'line 20 80 80 20 11', 'stat LINE 5 0'])


def codepages(name):
    """The same umlaut text in a DOS code page (437 and 850) and in
    ANSI_1250 as in ANSI_1252; each drawn with the strokes of its \\U+
    form, not as question marks."""
    written = []
    for codepage, encoding in (('DOS437', 'cp437'), ('DOS850', 'cp850'), ('ANSI_1250', 'cp1250')):
        doc = ezdxf.new('R12')
        doc.layers.add('FRAME', color=7)
        m = doc.modelspace()
        corners = [(0, 0), (100, 0), (100, 100), (0, 100)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            m.add_line(a, b, dxfattribs={'layer': 'FRAME', 'color': 7})
        m.add_text('@@@@@@@', dxfattribs={'height': 6, 'color': 4}).set_placement((10, 50))
        m.add_text('\\U+00C4\\U+00D6\\U+00DC\\U+00E4\\U+00F6\\U+00FC\\U+00DF',
                   dxfattribs={'height': 6, 'color': 5}).set_placement((10, 30))
        m.add_text('???????', dxfattribs={'height': 6, 'color': 6}).set_placement((10, 10))
        target = os.path.join(OUT, '%s-%s.dxf' % (name, codepage.lower()))
        doc.saveas(target)
        with open(target, 'rb') as fh:
            data = fh.read()
        data = data.replace(b'ANSI_1252', codepage.encode('ascii'))
        data = data.replace(b'@@@@@@@', '\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df'.encode(encoding))
        with open(target, 'wb') as fh:
            fh.write(data)
        written.append(os.path.basename(target))
    write_expect(name, written, ['frame 0 0 100 100',
                                 'same %d 8 48 99 60 %d 8 28 99 40' % (vga_of_aci(4), vga_of_aci(5)),
                                 'differ %d 8 28 99 40 %d 8 8 99 20' % (vga_of_aci(5), vga_of_aci(6))])


def hostile(name):
    """A block that inserts itself and one that inserts it back: each drawn
    once, the cycle stopped; an LWPOLYLINE that claims 2^31 vertices and a
    HATCH that declares more vertices than it has."""
    f = Fixture(name, 'R2000')
    doc, m = f.doc, f.msp
    loop = doc.blocks.new('LOOP')
    loop.add_line((0, 0), (10, 10), dxfattribs={'color': 2})
    loop.add_blockref('LOOP', (1, 0))
    a = doc.blocks.new('PING')
    b = doc.blocks.new('PONG')
    a.add_circle((0, 0), 3, dxfattribs={'color': 5})
    a.add_blockref('PONG', (0, 0))
    b.add_blockref('PING', (0, 0))
    m.add_blockref('LOOP', (10, 60))
    f.check('line', 10, 60, 20, 70, 14)
    f.check('blank', 16, 65)  # on the copy one level deeper, not on the first
    m.add_blockref('PING', (70, 70))
    f.ink_of_entities([m.add_circle((70, 70), 3, dxfattribs={'color': 5})], 15, 8)
    m.delete_entity(m[-1])
    lw = m.add_lwpolyline([(20, 20), (30, 20), (30, 30)], dxfattribs={'color': 4})
    hatch = m.add_hatch(color=6)
    hatch.paths.add_polyline_path([(60, 20), (80, 20), (80, 30)], is_closed=True)
    f.save(('',))
    path_ = os.path.join(OUT, name + '.dxf')
    with open(path_, 'rb') as fh:
        data = fh.read()
    # The LWPOLYLINE's count 90 (3) becomes 2147483647; the hatch's edge count 93 (3) 1000.
    lines = data.split(b'\n')
    i = next(k for k in range(len(lines)) if lines[k].strip() == b'LWPOLYLINE')
    j = next(k for k in range(i, len(lines), 1) if lines[k].strip() == b'90')
    lines[j + 1] = b'2147483647'
    i = next(k for k in range(len(lines)) if lines[k].strip() == b'HATCH')
    j = next(k for k in range(i, len(lines), 1) if lines[k].strip() == b'93')
    lines[j + 1] = b'1000'
    with open(path_, 'wb') as fh:
        fh.write(b'\n'.join(lines))
    with open(os.path.join(OUT, name + '.expect'), 'a') as ex:
        for x, y in [(20, 20), (25, 20), (30, 20), (30, 25), (30, 30)]:
            ex.write('ink %s %s 11\n' % (x, y))


def too_deep(name):
    """Twenty blocks, each drawing a line and inserting the next: the first
    levels are drawn, nesting is cut at a fixed depth (16), so the deepest
    levels are not."""
    f = Fixture(name, 'R2000')
    doc, m = f.doc, f.msp
    for k in range(20):
        blk = doc.blocks.new('STUFE%02d' % k)
        blk.add_line((10, 5 + 4.5 * k), (90, 5 + 4.5 * k), dxfattribs={'color': 5})
        if k < 19:
            blk.add_blockref('STUFE%02d' % (k + 1), (0, 0))
    m.add_blockref('STUFE00', (0, 0))
    for k in range(20):
        if k <= 14:
            f.check('line', 10, 5 + 4.5 * k, 90, 5 + 4.5 * k, vga_of_aci(5))
        elif k >= 18:
            f.check('blank', 50, 5 + 4.5 * k)
    f.save(('',))


def views(name):
    """The view's edge cases: one POINT (a box of no size: a unit of room on
    each side), one horizontal LINE (no height: a unit above and below), and
    a drawing of only an XLINE, whose view comes from $EXTMIN/$EXTMAX."""
    doc = ezdxf.new('R2000')
    doc.modelspace().add_point((5, 7), dxfattribs={'color': 5})
    doc.saveas(os.path.join(OUT, name + '-point.dxf'))
    write_expect(name + '-point', [name + '-point.dxf'],
                 ['view 4 6 6 8', 'ink 5 7 %d' % vga_of_aci(5), 'blank 5.6 7', 'blank 5 6.4'])
    doc = ezdxf.new('R2000')
    doc.modelspace().add_line((0, 3), (100, 3), dxfattribs={'color': 2})
    doc.saveas(os.path.join(OUT, name + '-line.dxf'))
    write_expect(name + '-line', [name + '-line.dxf'], ['view 0 2 100 4', 'line 0 3 100 3 %d' % vga_of_aci(2)])
    doc = ezdxf.new('R2000')
    doc.modelspace().add_xline((50, 50), (1, 1), dxfattribs={'color': 6})
    target = os.path.join(OUT, name + '-header.dxf')
    doc.saveas(target)
    # ezdxf writes "no extents" (1e+20, -1e+20) over what is set: put them in.
    with open(target) as fh:
        text = fh.read()
    for var, old, new in (('$EXTMIN', '1e+20', '0.0'), ('$EXTMAX', '-1e+20', '100.0')):
        head = '%s\n 10\n%s\n 20\n%s\n 30\n%s\n' % (var, old, old, old)
        assert head in text, var
        text = text.replace(head, '%s\n 10\n%s\n 20\n%s\n 30\n0.0\n' % (var, new, new))
    with open(target, 'w') as fh:
        fh.write(text)
    write_expect(name + '-header', [name + '-header.dxf'],
                 ['view 0 0 100 100'] + ['ink %d %d %d' % (t, t, vga_of_aci(6)) for t in (0, 25, 75, 100)] +
                 ['blank 25 75', 'stat XLINE 1 0'])


def too_many(name):
    """A MINSERT of 10,000 x 10,000 inserts of a circle: the redraw stops at
    the cap and says so. Checked without an operation log (it would be
    huge): the picture and the note in the top left."""
    f = Fixture(name, 'R2000')
    tiny = f.doc.blocks.new('TINY')
    tiny.add_circle((0, 0), 0.0004, dxfattribs={'color': 6})
    f.msp.add_blockref('TINY', (40, 20), dxfattribs={'column_count': 10000, 'row_count': 10000,
                                                      'column_spacing': 0.001, 'row_spacing': 0.001})
    f.checks = ['nolog', 'view 0 0 100 100', 'ink 40 20 13', 'note']
    f.save(('',))


if __name__ == '__main__':
    random.seed(14)
    for version in ('R12', 'R2000', 'R2007', 'R2018'):
        tag = version.lower()
        geometry('geometry-' + tag, version)
        texts('texts-' + tag, version)
        blocks('blocks-' + tag, version)
        if version in ('R12', 'R2000'):
            linetypes('linetypes-' + tag, version)
        hidden('hidden-' + tag, version)
        if version != 'R12':
            mtexts('mtext-' + tag, version)
    r10('r10')
    headerless('headerless')
    codepages('codepage')
    hostile('hostile')
    too_many('toomany')
    too_deep('toodeep')
    views('view')
