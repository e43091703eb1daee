"""GDAL's command-line tools run in this process: gdal_translate, gdalinfo, gdalwarp,
gdaltransform and gdallocationinfo are thin wrappers around library functions that the Python
bindings call with the same options, so each call gives what the tool gives without starting a
process. GDAL's messages are gathered, not printed, as a tool's captured stderr was. A call fails
where the tool exits non-zero: its options refused, its source unreadable, or no dataset made.
Python exceptions are kept off: with them on, the bindings raise on any error GDAL reports, even
where the tool made its output and succeeded."""
import math

try:
    from osgeo import gdal
    gdal.DontUseExceptions()
except ImportError:
    gdal = None


def missing():
    """Why GDAL cannot run in this process (its Python bindings do not import), or None."""
    return None if gdal else "GDAL's Python bindings (python3-gdal) are not installed"


class Failed(Exception):
    """A GDAL call that failed, with what GDAL said."""


class _Messages:
    """GDAL's messages while a call runs, as a tool prints them to stderr."""

    def __init__(self, tool):
        self.tool = tool

    def __enter__(self):
        self.lines = []
        gdal.PushErrorHandler(self.gather)
        return self

    def __exit__(self, *_):
        gdal.PopErrorHandler()

    def gather(self, kind, number, text):
        if kind != gdal.CE_Debug:
            self.lines.append("%s %d: %s" % ("Warning" if kind == gdal.CE_Warning else "ERROR",
                                             number, text))

    def failed(self, what):
        return Failed("\n".join(["%s: %s" % (self.tool, what)] + self.lines))


def _tool(tool, parse, call, source, destination, options):
    """A tool from `source` to `destination`: its options parsed as its command line parses them,
    the dataset it makes closed (so that its file is whole) before this returns."""
    with _Messages(tool) as said:
        parsed = parse(list(options))
        if parsed.this is None:
            raise said.failed("options refused: %s" % " ".join(options))
        opened = gdal.Open(source)
        if opened is None:
            raise said.failed("cannot open %s" % source)
        made = call(destination, opened, options=(parsed, None, None))
        if made is None:
            raise said.failed("%s not made" % destination)
        made = opened = None


def translate(source, destination, options):
    """gdal_translate OPTIONS SOURCE DESTINATION; raises Failed where the tool fails."""
    _tool("gdal_translate", gdal.GDALTranslateOptions, gdal.Translate, source, destination,
          options)


def warp(source, destination, options):
    """gdalwarp OPTIONS SOURCE DESTINATION; raises Failed where the tool fails."""
    _tool("gdalwarp", gdal.GDALWarpAppOptions, gdal.Warp, source, destination, options)


def info_json(path):
    """gdalinfo -json PATH's text; raises Failed where the tool fails."""
    with _Messages("gdalinfo") as said:
        opened = gdal.Open(path)
        if opened is None:
            raise said.failed("cannot open %s" % path)
        return gdal.Info(opened, options=["-json"], deserialize=False)


def transform(source, target, points):
    """gdaltransform -s_srs SOURCE -t_srs TARGET over (x, y) points: each point (x, y) as the tool
    prints it (to 15 significant digits), or None where it does not transform; None for all where
    GDAL refuses a system. The tool's transformer (the generic image-to-image one, no picture on
    either side) moves them."""
    with _Messages("gdaltransform"):
        transformer = gdal.Transformer(None, None, ["SRC_SRS=" + source, "DST_SRS=" + target])
        if transformer is None:
            return None
        moved, success = transformer.TransformPoints(0, list(points))
    return [(float("%.15g" % x), float("%.15g" % y)) if ok else None
            for (x, y, _), ok in zip(moved, success)]


def location_info(path, points):
    """gdallocationinfo -geoloc PATH X Y over (x, y) points of the picture's georeferencing: for
    each, the pixel the tool reads ((column, row), the inverse geotransform's place cut down to
    whole pixels) and its value in every band, or None where the place lies off the picture."""
    with _Messages("gdallocationinfo") as said:
        opened = gdal.Open(path)
        if opened is None:
            raise said.failed("cannot open %s" % path)
        inverse = gdal.InvGeoTransform(opened.GetGeoTransform())
        bands = [opened.GetRasterBand(k + 1) for k in range(opened.RasterCount)]
        found = []
        for x, y in points:
            u, v = gdal.ApplyGeoTransform(inverse, x, y)
            col, row = math.floor(u), math.floor(v)
            if not (0 <= col < opened.RasterXSize and 0 <= row < opened.RasterYSize):
                found.append(None)
                continue
            found.append(((col, row), [band.ReadAsArray(col, row, 1, 1)[0][0].item()
                                       for band in bands]))
        return found
