"""Writes the damaged shapefiles of layerdump_shp_hostile.sh into the folder given: NAME.shp,
NAME.shx and NAME.dbf, each record's table row holding its number in "ID" (or the values
given)."""
import math
import os
import struct
import sys

folder = sys.argv[1]


def header(code, size):
    return (struct.pack('>7i', 9994, 0, 0, 0, 0, 0, size // 2) + struct.pack('<2i', 1000, code)
            + struct.pack('<8d', 0, 0, 1, 1, 0, 0, 0, 0))


def table(columns, rows):
    record = 1 + sum(width for _, _, width, _ in columns)
    out = struct.pack('<4BI2H', 3, 124, 1, 1, len(rows), 33 + 32 * len(columns), record) + bytes(20)
    for name, kind, width, decimals in columns:
        out += name.encode().ljust(11, b'\0') + kind.encode() + bytes(4) + bytes([width, decimals]) + bytes(14)
    out += b'\r' + b''.join(b' ' + row.encode() for row in rows) + b'\x1a'
    return out


def write(name, code, contents, columns=None, rows=None):
    """Records of the shape type code: each content (after the type code) as given."""
    shp, shx, offset = b'', b'', 100
    for number, content in enumerate(contents, 1):
        body = struct.pack('<i', code) + content
        shx += struct.pack('>2i', offset // 2, len(body) // 2)
        shp += struct.pack('>2i', number, len(body) // 2) + body
        offset += 8 + len(body)
    with open(f'{folder}/{name}.shp', 'wb') as f:
        f.write(header(code, 100 + len(shp)) + shp)
    with open(f'{folder}/{name}.shx', 'wb') as f:
        f.write(header(code, 100 + len(shx)) + shx)
    if columns is None:
        columns, rows = [('ID', 'N', 3, 0)], [f'{i:3d}' for i in range(1, len(contents) + 1)]
    with open(f'{folder}/{name}.dbf', 'wb') as f:
        f.write(table(columns, rows))


def parted(parts, points, extra=()):
    """Box, counts, part starts and X, Y pairs, then the extra doubles."""
    out = struct.pack('<4d2i', 0, 0, 1, 1, len(parts), len(points)) + struct.pack(f'<{len(parts)}i', *parts)
    out += b''.join(struct.pack('<2d', *p) for p in points)
    return out + b''.join(struct.pack('<d', v) for v in extra)


nan, inf = math.nan, math.inf
write('not_finite', 1, [struct.pack('<2d', nan, 2), struct.pack('<2d', 1, 2),
                        struct.pack('<2d', 1, -inf), struct.pack('<2d', inf, nan)])
triangle = [(0, 0), (0, 1), (1, 1), (0, 0)]
whole_z = [0, 7, 7, 7, 7, 7]
whole_m = [0, 9, 9, 9, 9, 9]
write('cut_z', 15, [parted([0], triangle, whole_z + whole_m), parted([0], triangle, whole_z[:3])])
write('cut_m', 15, [parted([0], triangle, whole_z + whole_m[:4])])
write('beyond_range', 1, [struct.pack('<2d', 1, 2)], [('V', 'N', 12, 3)], ['       1e400'])
# A multipatch of one two-point strip (part type 0) and one triangle part of two points (6).
strip = struct.pack('<4d2i2i2i', 0, 0, 1, 1, 2, 4, 0, 2, 0, 6)
strip += b''.join(struct.pack('<2d', *p) for p in [(0, 0), (1, 0), (0, 1), (1, 1)])
strip += struct.pack('<6d', 0, 1, 1, 1, 1, 1)
write('empty_tin', 31, [strip])
# A multipatch of a triangle strip and a part of code -1, and one of two parts of codes 7 and -2:
# OGR leaves the parts of no kind out of its faces.
def patch(codes, points):
    out = struct.pack('<4d2i', 0, 0, 1, 1, len(codes), len(points))
    out += struct.pack(f'<{len(codes)}i', *range(0, 3 * len(codes), 3))
    out += struct.pack(f'<{len(codes)}i', *codes)
    out += b''.join(struct.pack('<2d', *p[:2]) for p in points)
    return out + struct.pack('<2d', 0, 1) + b''.join(struct.pack('<d', p[2]) for p in points)


corners = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (5, 5, 1), (6, 5, 1), (5, 6, 1)]
write('patch_no_kind', 31, [patch([0, -1], corners), patch([7, -2], corners)])
# A point layer beside definitions PROJ refuses: a unit of no size, a negative one, an angular
# unit of 0, a datum shift of 1e300 or NaN. The layer is in no known system, said.
geographic = ('GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,'
              '298.257223563]{shift}],PRIMEM["Greenwich",0.0],UNIT["Degree",{degree}]]')
utm = ('PROJCS["UTM",' + geographic + ',PROJECTION["Transverse_Mercator"],'
       'PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],'
       'PARAMETER["Central_Meridian",3.0],PARAMETER["Scale_Factor",0.9996],'
       'PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",{metre}]]')
for name, text in (('unit_zero', utm.format(shift='', degree='0.0174532925199433', metre='0')),
                   ('unit_negative', utm.format(shift='', degree='0.0174532925199433', metre='-1')),
                   ('angular_zero', geographic.format(shift='', degree='0')),
                   ('shift_huge', geographic.format(shift=',TOWGS84[1e300,0,0,0,0,0,0]',
                                                    degree='0.0174532925199433')),
                   ('shift_nan', geographic.format(shift=',TOWGS84[1e300,nan,0,0,0,0,0]',
                                                   degree='0.0174532925199433'))):
    write('prj_' + name, 1, [struct.pack('<2d', 1, 2)])
    with open(os.path.join(folder, 'prj_' + name + '.prj'), 'w') as f:
        f.write(text)
