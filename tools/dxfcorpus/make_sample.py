#!/usr/bin/python3
"""Writes the sample drawing WERKHALL.DXF: the plan of a workshop hall as a
CAD program of today writes it (R2018, written by ezdxf), with blocks for
columns, machines, shelves, doors and a title block, nested blocks, hatched
walls, dimensions and texts with umlauts.

    tools/dxfcorpus/make_sample.py [OUT.DXF]   (default resources/drawings/WERKHALL.DXF)

Needs Debian's python3-ezdxf. The same run gives the same drawing.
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

import ezdxf

# The same run writes the same bytes: no creation time, no random GUIDs.
ezdxf.options.write_fixed_meta_data_for_testing = True

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'resources',
                                                          'drawings', 'WERKHALL.DXF')


def main():
    rnd = random.Random(2018)
    doc = ezdxf.new('R2018', setup=True)
    doc.header['$INSUNITS'] = 6  # metres
    for name, colour in (('WAENDE', 7), ('STUETZEN', 8), ('MASCHINEN', 4), ('REGALE', 3), ('TUEREN', 6),
                         ('TEXT', 2), ('BEMASSUNG', 1), ('SCHRAFFUR', 9), ('WEGE', 5)):
        doc.layers.add(name, color=colour)
    doc.layers.add('HILFSLINIEN', color=1).off()

    # Blocks: a column, a motor inside two machines, a shelf, a door, a table.
    column = doc.blocks.new('STUETZE')
    column.add_lwpolyline([(-0.2, -0.2), (0.2, -0.2), (0.2, 0.2), (-0.2, 0.2)], close=True)
    column.add_line((-0.2, -0.2), (0.2, 0.2))
    column.add_line((-0.2, 0.2), (0.2, -0.2))
    motor = doc.blocks.new('MOTOR')
    motor.add_circle((0, 0), 0.35, dxfattribs={'color': 0})
    motor.add_circle((0, 0), 0.1, dxfattribs={'color': 0})
    lathe = doc.blocks.new('DREHBANK')
    lathe.add_lwpolyline([(0, 0), (4, 0), (4, 1.2), (0, 1.2)], close=True)
    lathe.add_lwpolyline([(0.2, 0.3), (1.0, 0.3, ), (1.0, 0.9), (0.2, 0.9)], close=True)
    lathe.add_line((1.0, 0.6), (3.6, 0.6))
    lathe.add_blockref('MOTOR', (0.6, 0.6))
    lathe.add_text('Drehbank', dxfattribs={'height': 0.25, 'color': 0}).set_placement((1.4, 0.75))
    mill = doc.blocks.new('FRAESE')
    mill.add_lwpolyline([(0, 0), (2.2, 0), (2.2, 2.0), (0, 2.0)], close=True)
    mill.add_circle((1.1, 1.2), 0.5)
    mill.add_arc((1.1, 1.2), 0.7, 200, 340)
    mill.add_blockref('MOTOR', (1.8, 0.4))
    mill.add_text('Fräse', dxfattribs={'height': 0.25, 'color': 0}).set_placement((0.2, 0.2))
    shelf = doc.blocks.new('REGAL')
    shelf.add_lwpolyline([(0, 0), (3, 0), (3, 0.8), (0, 0.8)], close=True)
    for x in (1, 2):
        shelf.add_line((x, 0), (x, 0.8))
    door = doc.blocks.new('TUER')
    door.add_line((0, 0), (0, 1.2))
    door.add_arc((0, 0), 1.2, 0, 90)
    table = doc.blocks.new('TISCH')
    table.add_ellipse((0, 0), major_axis=(1.0, 0), ratio=0.55)
    for a in range(0, 360, 60):
        x, y = 1.3 * math.cos(math.radians(a)), 0.8 * math.sin(math.radians(a))
        table.add_circle((x, y), 0.18)
    title = doc.blocks.new('SCHRIFTFELD')
    title.add_lwpolyline([(0, 0), (12, 0), (12, 3), (0, 3)], close=True)
    title.add_line((0, 1.5), (12, 1.5))
    title.add_line((7, 0), (7, 3))
    title.add_attdef('PROJEKT', (0.3, 1.9), dxfattribs={'height': 0.6})
    title.add_attdef('BLATT', (7.3, 0.4), dxfattribs={'height': 0.5})
    title.add_text('Maßstab 1:100', dxfattribs={'height': 0.5}).set_placement((0.3, 0.4))
    title.add_text('Grundriß EG', dxfattribs={'height': 0.5}).set_placement((7.3, 1.9))

    msp = doc.modelspace()
    # The walls: outer and inner outline, the space between hatched.
    outer = [(0, 0), (40, 0), (40, 24), (0, 24)]
    inner = [(0.4, 0.4), (39.6, 0.4), (39.6, 23.6), (0.4, 23.6)]
    msp.add_lwpolyline(outer, close=True, dxfattribs={'layer': 'WAENDE'})
    msp.add_lwpolyline(inner, close=True, dxfattribs={'layer': 'WAENDE'})
    hatch = msp.add_hatch(dxfattribs={'layer': 'SCHRAFFUR'})
    hatch.set_pattern_fill('ANSI31', scale=0.5)
    hatch.paths.add_polyline_path(outer, is_closed=True, flags=1)
    hatch.paths.add_polyline_path(inner, is_closed=True, flags=0)
    # An office in the corner with a rounded wall.
    msp.add_lwpolyline([(28, 23.6, 0), (28, 17, 0.4), (32, 13, 0), (39.6, 13, 0)], format='xyb',
                       dxfattribs={'layer': 'WAENDE'})
    msp.add_blockref('TUER', (28, 19), dxfattribs={'layer': 'TUEREN'})
    msp.add_blockref('TISCH', (34, 19), dxfattribs={'layer': 'MASCHINEN'})
    # Columns in a grid of 8 m x 8 m: one MINSERT.
    msp.add_blockref('STUETZE', (8, 8), dxfattribs={'layer': 'STUETZEN', 'column_count': 4, 'row_count': 2,
                                                     'column_spacing': 8, 'row_spacing': 8})
    # Machines along the hall, shelves on the north wall.
    for i in range(5):
        msp.add_blockref('DREHBANK', (2 + 5 * i, 2), dxfattribs={'layer': 'MASCHINEN', 'color': 4})
    for i, angle in enumerate((0, 90, 0)):
        msp.add_blockref('FRAESE', (4 + 7 * i, 10 + (i % 2)), dxfattribs={'layer': 'MASCHINEN', 'rotation': angle,
                                                                           'color': 11})
    for i in range(7):
        msp.add_blockref('REGAL', (1 + 3.5 * i, 22.4), dxfattribs={'layer': 'REGALE'})
    msp.add_blockref('TUER', (18, 0.4), dxfattribs={'layer': 'TUEREN'})
    msp.add_blockref('TUER', (39.6, 6), dxfattribs={'layer': 'TUEREN', 'rotation': 90, 'xscale': -1})
    # A forklift path as a spline through the hall.
    msp.add_spline([(19, 1), (20, 6), (14, 14), (22, 18), (27, 16.5)], dxfattribs={'layer': 'WEGE'})
    # Dimensions.
    style = {'dimlfac': 1, 'dimtxt': 0.8, 'dimasz': 0.6, 'dimexo': 0.3, 'dimexe': 0.4, 'dimgap': 0.2}
    for dim in (msp.add_linear_dim(base=(20, -2), p1=(0, 0), p2=(40, 0), override=style,
                                   dxfattribs={'layer': 'BEMASSUNG'}),
                msp.add_linear_dim(base=(42, 12), p1=(40, 0), p2=(40, 24), angle=90, override=style,
                                   dxfattribs={'layer': 'BEMASSUNG'})):
        dim.set_text_format(dec=2)
        dim.render()
    # Texts: MTEXT labels with umlauts.
    msp.add_mtext('Büro\\PMeister', dxfattribs={'layer': 'TEXT', 'char_height': 0.6, 'insert': (33, 22.5)})
    msp.add_mtext('Lager für Rohteile', dxfattribs={'layer': 'TEXT', 'char_height': 0.6, 'insert': (2, 21.2)})
    msp.add_text('Drehbänke', dxfattribs={'layer': 'TEXT', 'height': 0.7}).set_placement((2, 4.2))
    msp.add_line((0, 12), (40, 12), dxfattribs={'layer': 'HILFSLINIEN'})
    # The title block with its attributes.
    block = msp.add_blockref('SCHRIFTFELD', (28, -7), dxfattribs={'layer': 'TEXT'})
    block.add_auto_attribs({'PROJEKT': 'Werkhalle 2', 'BLATT': 'Blatt 1/1'})
    # A few scattered parts on pallets.
    for _ in range(12):
        x, y = rnd.uniform(16, 26), rnd.uniform(13, 20)
        msp.add_circle((x, y), rnd.uniform(0.15, 0.4), dxfattribs={'layer': 'MASCHINEN'})
    doc.saveas(OUT)


if __name__ == '__main__':
    main()
