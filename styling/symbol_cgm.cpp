/*
 * Turns metafile bytes into a list of primitives and replays that list on the canvas at each draw.
 * Both constructors end in ParseMetafile, which fills the extent, natural height and list that the
 * sizing, offset and drawing methods share. CalcOffset has to run before Draw, because the stored
 * offset is added to points that RotateScale has already turned. A file-based symbol whose list
 * was dropped is parsed again inside Draw, while one built from bytes then draws nothing.
 */
#include "styling/symbol_cgm.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "drawing/gis_brush.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen.h"
#include "drawing/saturated_pixel.h"
#include "foundation/paths.h"
#include "styling/symbol_file_bytes.h"

namespace {

// The devices' fill mode that tells the inside of overlapping polygons by the even-odd rule.
constexpr int kAlternate = 1;

// A polygon set: its polygons filled together by the even-odd rule, then the edges its flags
// show drawn with the device's pen, as lines that run on while the edges follow one another.
void DrawPolygonSet(TGIS_GDI& _canvas, std::span<const TPoint> _points,
                    const styling::CgmPrimitive& _set) {
  // The set needs one edgesVisible flag per point, and its part counts may not add up to more than
  // the points given.
  TGIS_Pen& pen = *_canvas.Pen();
  const TPenStyle edges = pen.Style();
  // PolyPolygon would stroke hidden edges too, so the pen is cleared for the fill and its style
  // kept for the edge pass.
  pen.SetStyle(psClear);
  const int mode = _canvas.SetPolyFillMode(kAlternate);
  _canvas.PolyPolygon(_points, _set.parts, static_cast<int>(_set.parts.size()));
  _canvas.SetPolyFillMode(mode);
  pen.SetStyle(edges);
  if (edges == psClear) return;
  std::vector<TPoint> lines;
  std::vector<int> runs;
  std::size_t first = 0;
  for (const int32_t part : _set.parts) {
    const auto count = static_cast<std::size_t>(part);
    bool running = false;
    for (std::size_t i = 0; i < count; ++i) {
      // Flag i belongs to the edge from point i to the next one. A square with edges 0, 1 and 3
      // visible gives p0 p1 p2 and then p3 p0, so runs becomes {3, 2}.
      if (!_set.edgesVisible[first + i]) {
        running = false;
        continue;
      }
      if (!running) {
        lines.push_back(_points[first + i]);
        runs.push_back(1);
        running = true;
      }
      // The modulo leads the last edge back to the first point of its own polygon, not on into the
      // next part.
      lines.push_back(_points[first + (i + 1) % count]);
      ++runs.back();
    }
    first += count;
  }
  if (!runs.empty()) _canvas.PolyPolyline(lines, runs, static_cast<int>(runs.size()));
}

}  // namespace

TGIS_SymbolCGM::TGIS_SymbolCGM(const std::string& _name)
    : TGIS_SymbolAbstract(GisAbsolutePath(std::string(), _name)) {
  // Allows Draw to read the file again; the constructor from bytes leaves the flag alone, as its
  // name need not be a path.
  FIsFileBased = true;
  ParseMetafile(styling::ReadSymbolFile(FName));
}

TGIS_SymbolCGM::TGIS_SymbolCGM(const std::string& _name, std::span<const uint8_t> _stream)
    : TGIS_SymbolAbstract(_name) {
  ParseMetafile(_stream);
}

void TGIS_SymbolCGM::ParseMetafile(std::span<const uint8_t> _data) {
  // Dropping the old list first means that a reading that throws leaves no list behind, rather
  // than one from earlier data.
  metaStream.reset();
  styling::CgmDrawing drawing = styling::ReadCgm(_data);
  FBinary = drawing.binary;
  // A file without VDC EXTENT keeps the extent it had (nothing after construction).
  if (drawing.extent.Left != 0 || drawing.extent.Top != 0 || drawing.extent.Right != 0 ||
      drawing.extent.Bottom != 0)
    cgmVDCEXT = drawing.extent;
  symHeight = drawing.height;
  metaStream = std::move(drawing.primitives);
}

int32_t TGIS_SymbolCGM::CalcWidth() {
  // The box is symmetrical about the file's origin, so the farther edge counts twice: Left -10 and
  // Right 30 give the scaled value of 30, doubled.
  const int64_t a = std::max(std::llabs(cgmVDCEXT.Left), std::llabs(cgmVDCEXT.Right));
  return drawing::SaturatedPixel(2.0 * ScaleValue(static_cast<double>(a)));
}

int32_t TGIS_SymbolCGM::CalcHeight() {
  const int64_t a = std::max(std::llabs(cgmVDCEXT.Top), std::llabs(cgmVDCEXT.Bottom));
  return drawing::SaturatedPixel(2.0 * ScaleValue(static_cast<double>(a)));
}

int32_t TGIS_SymbolCGM::ExtentWidth() {
  // Here the true distance between the edges counts, unlike in CalcWidth. The subtraction is done
  // in double so that far edges cannot overflow before SaturatedPixel limits the result.
  return drawing::SaturatedPixel(static_cast<double>(ScaleValue(cgmVDCEXT.Right)) -
                                 ScaleValue(cgmVDCEXT.Left));
}

int32_t TGIS_SymbolCGM::ExtentHeight() {
  return drawing::SaturatedPixel(static_cast<double>(ScaleValue(cgmVDCEXT.Bottom)) -
                                 ScaleValue(cgmVDCEXT.Top));
}

// The shift is worked out in file units, in 64 bits so that sums of two edges fit, and is scaled
// once at the end. It is not turned with the symbol.
void TGIS_SymbolCGM::CalcOffset(TGIS_LabelPosition _position) {
  const int64_t x1 = cgmVDCEXT.Left, y1 = cgmVDCEXT.Top;
  const int64_t x2 = cgmVDCEXT.Right, y2 = cgmVDCEXT.Bottom;
  int64_t x = 0;
  int64_t y = 0;
  if (FAutoCenter) {
    x = -(x1 + x2) / 2;
    y = (y1 + y2) / 2;
  } else {
    switch (_position) {
      case gisLabelPositionUpLeft:
        // To stand left of the anchor, the drawing's right edge must fall on it: with x from -10
        // to 30 the shift is -30. The other sides follow the same pattern, and a centred axis
        // stays at 0.
        x = -x2;
        y = -y2;
        break;
      case gisLabelPositionUpCenter:
        y = -y2;
        break;
      case gisLabelPositionUpRight:
        x = -x1;
        y = -y2;
        break;
      case gisLabelPositionMiddleLeft:
        x = -x2;
        break;
      case gisLabelPositionMiddleRight:
        x = -x1;
        break;
      case gisLabelPositionDownLeft:
        x = -x2;
        y = -y1;
        break;
      case gisLabelPositionDownCenter:
        y = -y1;
        break;
      case gisLabelPositionDownRight:
        x = -x1;
        y = -y1;
        break;
      default:
        break;  // the middle, and the flow position, which no symbol caller passes
    }
    // The centre shift is a percentage of the drawing's larger side.
    const int64_t a = std::max(x2 - x1, y2 - y1);
    // With a larger side of 200 units, an FCenter.X of 50 adds 100 units to x.
    if (a != 0) {
      x += drawing::RoundedPixel(FCenter.X * static_cast<double>(a) / 100);
      y += drawing::RoundedPixel(FCenter.Y * static_cast<double>(a) / 100);
    }
  }
  symOffset = {ScaleValue(static_cast<double>(x)), ScaleValue(static_cast<double>(y))};
}

void TGIS_SymbolCGM::Draw(int32_t _x, int32_t _y) {
  if (symSize < 1 || !symCanvas) return;
  try {
    // The list is empty after ClearCache or a failed reading, and a file-based symbol then tries
    // its file again at each Draw.
    if (!metaStream && FIsFileBased) ParseMetafile(styling::ReadSymbolFile(FName));
    if (metaStream) DrawPrimitives(_x, _y);
  } catch (const std::exception&) {
    // A drawing that cannot be read again or drawn shows what it drew so far.
  }
}

void TGIS_SymbolCGM::DrawPrimitives(int32_t _x, int32_t _y) {
  TGIS_GDI& canvas = *symCanvas;
  std::vector<TPoint> points;
  for (const styling::CgmPrimitive& primitive : *metaStream) {
    canvas.Brush()->SetColor(ResolveColor1(primitive.fillColor));
    canvas.Brush()->SetStyle(primitive.fillStyle);
    // A thin edge that scales down to 0 still gets one pixel.
    canvas.Pen()->SetWidth(std::max(1, ScaleValue(primitive.edgeWidth)));
    canvas.Pen()->SetStyle(primitive.penStyle);
    if (primitive.penStyle != psClear) canvas.Pen()->SetColor(ResolveColor2(primitive.edgeColor));
    // A hollow or line-only drawing is stroked in the first colour.
    if (primitive.fillStyle == bsClear) canvas.Pen()->SetColor(ResolveColor1(primitive.edgeColor));
    points.clear();
    for (const TPoint& p : primitive.points) {
      const TPoint turned = RotateScale(p);
      // The sum is made in double and limited afterwards, so a large coordinate plus position and
      // offset cannot wrap round.
      points.push_back({drawing::SaturatedPixel(static_cast<double>(turned.X) + _x + symOffset.X),
                        drawing::SaturatedPixel(static_cast<double>(turned.Y) + _y + symOffset.Y)});
    }
    if (points.empty()) continue;
    if (!primitive.parts.empty()) {
      DrawPolygonSet(canvas, points, primitive);
      continue;
    }
    // The test compares device points, so an open line whose ends land on the same pixel is drawn
    // as a polygon, and so is a single point.
    const bool closed = points.front().X == points.back().X && points.front().Y == points.back().Y;
    if (primitive.kind == styling::CgmPrimitive::kClosedArea || closed) {
      canvas.Polygon(points);
    } else {
      canvas.Polyline(points, static_cast<int>(points.size()));
    }
  }
}
