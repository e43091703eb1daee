#!/usr/bin/python3
"""Mapnik draws the chart benchmark's shapefiles as chart_paint_bench draws them: the same
files, the same two styles, 1920 x 1080 pixels over the map rectangle the viewer showed (read
from its ".extent" file), in EPSG:4326 or reprojected to EPSG:23031.

Usage: chart_paint_mapnik.py DATA_DIR EPSG EXTENT_FILE REPEATS [PICTURE.png]
Prints one JSON line per timed drawing, wall seconds: "render" draws the loaded map again,
"open+render" builds the map (styles, layers, shapefiles opened) and draws it.
"""
import json
import sys
import time

import mapnik

WIDTH, HEIGHT = 1920, 1080
# The styles of chart_paint_bench.cpp: sand-coloured areas with a brown outline of one pixel
# under blue lines of two pixels, on white.
AREA_FILL = mapnik.Color(230, 214, 160)
AREA_OUTLINE = mapnik.Color(120, 100, 60)
LINE_COLOUR = mapnik.Color(30, 90, 200)


def style(*symbolizers):
    rule = mapnik.Rule()
    for symbolizer in symbolizers:
        rule.symbols.append(symbolizer)
    result = mapnik.Style()
    result.rules.append(rule)
    return result


def chart(data_dir, epsg, extent):
    m = mapnik.Map(WIDTH, HEIGHT, "epsg:%d" % epsg)
    m.background = mapnik.Color(255, 255, 255)
    fill = mapnik.PolygonSymbolizer()
    fill.fill = AREA_FILL
    outline = mapnik.LineSymbolizer()
    outline.stroke = AREA_OUTLINE
    outline.stroke_width = 1.0
    line = mapnik.LineSymbolizer()
    line.stroke = LINE_COLOUR
    line.stroke_width = 2.0
    m.append_style("areas", style(fill, outline))
    m.append_style("lines", style(line))
    for name in ("areas", "lines"):
        layer = mapnik.Layer(name, "epsg:4326")
        layer.datasource = mapnik.Shapefile(file="%s/%s.shp" % (data_dir, name))
        layer.styles.append(name)
        m.layers.append(layer)
    m.zoom_to_box(mapnik.Box2d(*extent))
    return m


def render(m):
    picture = mapnik.Image(WIDTH, HEIGHT)
    mapnik.render(m, picture)
    return picture


def report(epsg, what, seconds):
    print(json.dumps({"renderer": "mapnik", "epsg": epsg, "what": what, "seconds": seconds}),
          flush=True)


def main():
    data_dir, epsg, extent_file, repeats = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    with open(extent_file) as f:
        extent = [float(v) for v in f.read().split()]
    m = chart(data_dir, epsg, extent)
    picture = render(m)  # the first drawing warms the file cache, as the viewer's does
    if len(sys.argv) > 5:
        picture.save(sys.argv[5], "png")
    for _ in range(repeats):
        start = time.perf_counter()
        render(m)
        report(epsg, "render", time.perf_counter() - start)
    for _ in range(repeats):
        start = time.perf_counter()
        render(chart(data_dir, epsg, extent))
        report(epsg, "open+render", time.perf_counter() - start)


if __name__ == "__main__":
    main()
