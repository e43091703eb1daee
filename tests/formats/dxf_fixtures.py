#!/usr/bin/python3
"""Writes the DXF fixtures of the layer dump comparison with ezdxf (Debian's python3-ezdxf):
every entity kind the DXF layer reads, frozen and switched-off layers, line types, nested
blocks, in R12 and R2000, each in the ASCII form and as its binary twin.
Usage: dxf_fixtures.py FOLDER"""
import math
import sys

import ezdxf


def fill(doc, r12):
    msp = doc.modelspace()
    doc.layers.add("WALLS", color=1, linetype="DASHED")
    doc.layers.add("FROZEN", color=3).freeze()
    doc.layers.add("OFF", color=4).off()
    doc.layers.add("TEXTS", color=7)
    for i in range(5):
        msp.add_line((i, 0, 0), (i + 0.5, 2.25, 1.5), dxfattribs={"layer": "WALLS"})
        msp.add_point((i * 1.5, -3, 0.25 * i), dxfattribs={"layer": "POINTS"})
    msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "FROZEN"})
    msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "OFF"})
    msp.add_text("Label one", dxfattribs={"insert": (3.25, 4.5), "layer": "TEXTS", "rotation": 30})
    msp.add_text("Label \u00e9t\u00e9", dxfattribs={"insert": (7, 8), "layer": "TEXTS"})
    msp.add_arc((10, 10), 5, 30, 120, dxfattribs={"layer": "CURVES"})
    msp.add_circle((20, 10), 2, dxfattribs={"layer": "CURVES"})
    msp.add_solid([(0, 20), (4, 20), (0, 24), (4, 24)], dxfattribs={"layer": "FACES"})
    msp.add_3dface([(0, 30, 0), (4, 30, 1), (4, 34, 2), (0, 34, 3)], dxfattribs={"layer": "FACES"})
    msp.add_polyline2d([(0, 40), (5, 40), (5, 45), (2, 47)], dxfattribs={"layer": "PLINES"})
    msp.add_polyline3d([(0, 50, 1), (5, 50, 2), (5, 55, 3)], dxfattribs={"layer": "PLINES"})
    if not r12:
        msp.add_lwpolyline([(0, 60), (3, 60), (3, 63), (1.5, 64.5)], dxfattribs={"layer": "PLINES"})
        msp.add_lwpolyline([(10, 60, 0, 0, 1), (12, 60), (14, 61)], format="xyseb",
                           dxfattribs={"layer": "PLINES"})
        msp.add_ellipse((30, 10), major_axis=(4, 0), ratio=0.5, dxfattribs={"layer": "CURVES"})
        msp.add_open_spline([(0, 70), (2, 72), (4, 70), (6, 72)], dxfattribs={"layer": "CURVES"})
        msp.add_mtext("Multi line", dxfattribs={"insert": (40, 40), "layer": "TEXTS"})
        hatch = msp.add_hatch(color=2, dxfattribs={"layer": "HATCHES"})
        hatch.paths.add_polyline_path([(50, 50), (55, 50), (55, 55), (50, 55)], is_closed=True)
    inner = doc.blocks.new(name="INNER", base_point=(1, 1))
    inner.add_line((1, 1), (3, 1))
    inner.add_line((1, 1), (1, 4), dxfattribs={"layer": "DOORS"})
    outer = doc.blocks.new(name="OUTER")
    outer.add_blockref("INNER", (10, 0), dxfattribs={"rotation": 45})
    outer.add_line((0, 0), (0, 5))
    msp.add_blockref("INNER", (100, 100), dxfattribs={"layer": "WALLS", "xscale": 2, "yscale": 3})
    msp.add_blockref("OUTER", (200, 100), dxfattribs={"layer": "ROOMS", "rotation": 90})
    msp.add_blockref("OUTER", (300, 100), dxfattribs={"layer": "ROOMS"})


def main(folder):
    for version in ("R12", "R2000"):
        doc = ezdxf.new(version, setup=True)
        fill(doc, version == "R12")
        doc.saveas(f"{folder}/fixture_{version}.dxf")
        doc.saveas(f"{folder}/fixture_{version}_binary.dxf", fmt="bin")


if __name__ == "__main__":
    main(sys.argv[1])
