// Replays the SVG reader's drawing list onto a drawing device.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen.h"
#include "foundation/color_non_zero.h"
#include "foundation/orientation.h"
#include "styling/style_value_texts.h"
#include "styling/svg_parser.h"
#include "styling/svg_record_bytes.h"

namespace {

constexpr char kTextFace[] = "Verdana";
constexpr int kMeasureSize = 32;
// Text whose scaled font is this small or smaller is not legible and is left out.
constexpr int kSmallestFontSize = 3;
// Beyond this a font size is no longer a text on a symbol.
constexpr int kLargestFontSize = 10000;
constexpr int kLargestPenWidth = 10000;
constexpr int32_t kTextExtent = 32000;
// The devices' fill modes for overlapping parts: alternate and winding.
constexpr int kEvenOdd = 1;
constexpr int kNonZero = 2;

// Black in the drawing stands for the style's colour, unless the style hands over the renderer's
// colour marker.
TColor Substitute(std::uint32_t _color, TColor _symColor) {
  if (_symColor != kGisRenderColor && GisColorNonZero(_color) == 0x010101u) return _symColor;
  return _color;
}

// Turns drawing units into device pixels about the middle of the view box: turned and scaled to
// whole pixels first, then shifted to the anchor, so that the turned points of one angle and
// scale serve every anchor.
class Mapping {
 public:
  Mapping(const TSvgViewBox& _viewBox, TPoint _origin, TPoint _offset, double _sin, double _cos,
          double _scale)
      : middleX((_viewBox.Left + _viewBox.Right) / 2),
        middleY((_viewBox.Top + _viewBox.Bottom) / 2),
        shiftX(static_cast<int64_t>(_origin.X) + _offset.X),
        shiftY(static_cast<int64_t>(_origin.Y) + _offset.Y),
        sin(_sin),
        cos(_cos),
        scale(_scale) {}

  TPoint Turn(double _x, double _y, int _unit = 1) const {
    const double dx = _x - middleX;
    const double dy = _y - middleY;
    return {svgRoundToInt((dx * cos - dy * sin) * scale * _unit),
            svgRoundToInt((dx * sin + dy * cos) * scale * _unit)};
  }

  // Turned points in fine units shifted to the anchor, when none was held at the limit of
  // turning and every coordinate stays within ±2^30; otherwise none.
  bool ShiftFine(std::span<const TPoint> _turned, std::span<TPoint> _out) const {
    constexpr int64_t kHeld = int64_t{1} << 29;
    constexpr int64_t kLimit = int64_t{1} << 30;
    const int64_t x = shiftX * TGIS_GDI::kFineUnit, y = shiftY * TGIS_GDI::kFineUnit;
    for (size_t i = 0; i < _turned.size(); ++i) {
      const TPoint t = _turned[i];
      if (std::abs(int64_t{t.X}) >= kHeld || std::abs(int64_t{t.Y}) >= kHeld) return false;
      const int64_t u = t.X + x, v = t.Y + y;
      if (std::abs(u) >= kLimit || std::abs(v) >= kLimit) return false;
      _out[i] = {static_cast<int32_t>(u), static_cast<int32_t>(v)};
    }
    return true;
  }

  // The shift itself, where Exact.
  TPoint Shift() const { return {static_cast<int32_t>(shiftX), static_cast<int32_t>(shiftY)}; }
  TPoint Shift(TPoint _turned) const {
    return {Shift(_turned.X, shiftX), Shift(_turned.Y, shiftY)};
  }
  // Whether shifting keeps every turned point as it is relative to the others: turned points
  // lie within ±2^29, so a shift within that never reaches the limits.
  bool Exact() const {
    constexpr int64_t kReach = int64_t{1} << 29;
    return std::abs(shiftX) <= kReach && std::abs(shiftY) <= kReach;
  }
  TPoint Unshift(TPoint _shifted) const {
    return {static_cast<int32_t>(_shifted.X - shiftX), static_cast<int32_t>(_shifted.Y - shiftY)};
  }

 private:
  static int32_t Shift(int32_t _value, int64_t _by) {
    constexpr int64_t kLimit = int64_t{1} << 30;
    return static_cast<int32_t>(std::clamp(_value + _by, -kLimit, kLimit));
  }

  double middleX, middleY;
  int64_t shiftX, shiftY;
  double sin, cos, scale;
};

// Drops every device point equal to the one before it within its part, and shortens the parts to
// match: at symbol sizes many points of a flattened curve fall on one pixel, and the device need
// not see them. Gives the number of points kept.
int DropRepeats(std::span<TPoint> _points, std::span<int> _parts) {
  size_t in = 0;
  size_t out = 0;
  for (int& part : _parts) {
    const size_t end = in + static_cast<size_t>(part);
    const size_t first = out;
    for (; in < end; ++in)
      if (out == first || !(_points[in] == _points[out - 1])) _points[out++] = _points[in];
    part = static_cast<int>(out - first);
  }
  // Points after the last part are not drawn.
  return static_cast<int>(out);
}

// Whether all the points lie on one line (or are one point).
bool OnOneLine(std::span<const TGIS_Point> _ring) {
  const auto apart = std::find_if(_ring.begin(), _ring.end(), [&](const TGIS_Point& _p) {
    return _p.X != _ring.front().X || _p.Y != _ring.front().Y;
  });
  return std::all_of(apart, _ring.end(), [&](const TGIS_Point& _p) {
    return foundation::OrientationIndex(_ring.front(), *apart, _p) == 0;
  });
}

// Drops from the rings of `_parts` consecutive points in `_points` each those whose points in
// the drawing list, `_list`, lie on one line, and gives the number of points kept: such a ring
// has no inside under either fill rule, but its points rounded to the device's units may give it
// one, a sliver that takes a pixel whose centre it happens to hold.
size_t DropRingsOnOneLine(std::span<const TGIS_Point> _list, std::span<TPoint> _points,
                          std::vector<int>& _parts) {
  size_t in = 0;
  size_t out = 0;
  size_t kept = 0;
  for (const int part : _parts) {
    const auto size = static_cast<size_t>(part);
    if (!OnOneLine(_list.subspan(in, size))) {
      if (out != in)
        std::copy_n(_points.begin() + static_cast<std::ptrdiff_t>(in), size,
                    _points.begin() + static_cast<std::ptrdiff_t>(out));
      out += size;
      _parts[kept++] = part;
    }
    in += size;
  }
  _parts.resize(kept);
  return out;
}

// Gives the device's pen and brush back opaque when the replay ends: the callers after it set
// colours and styles, never opacity.
class OpaqueOnExit {
 public:
  OpaqueOnExit(TGIS_Pen& _pen, TGIS_Brush& _brush) : pen(_pen), brush(_brush) {}
  ~OpaqueOnExit() {
    pen.SetOpacity(255);
    brush.SetOpacity(255);
  }
  OpaqueOnExit(const OpaqueOnExit&) = delete;
  OpaqueOnExit& operator=(const OpaqueOnExit&) = delete;

 private:
  TGIS_Pen& pen;
  TGIS_Brush& brush;
};

// Brackets the replay on the device, so that its shapes share one painter.
class DeviceBatch {
 public:
  explicit DeviceBatch(TGIS_GDI& _canvas) : canvas(_canvas) { canvas.BeginBatch(); }
  ~DeviceBatch() { canvas.EndBatch(); }
  DeviceBatch(const DeviceBatch&) = delete;
  DeviceBatch& operator=(const DeviceBatch&) = delete;

 private:
  TGIS_GDI& canvas;
};

}  // namespace

void T_SVGParser::Draw(TGIS_GDI& _canvas, TPoint _origin, TPoint _offset, double _symSin,
                       double _symCos, double _symScale, TColor _symColor1, TColor _symColor2) {
  const Mapping map(viewBox, _origin, _offset, _symSin, _symCos, _symScale);
  if (!turned.Fits(_symSin, _symCos, _symScale, metaStream.size())) {
    turned.Start(_symSin, _symCos, _symScale, metaStream.size());
    stamp = {};
  } else if (stamp.device == &_canvas && stamp.color1 == _symColor1 && stamp.color2 == _symColor2) {
    if (map.Exact() && DrawStamped(_canvas, map.Shift(), [&] {
          Replay(_canvas, _origin, _offset, _symSin, _symCos, _symScale, _symColor1, _symColor2);
        }))
      return;
  } else {
    stamp = {};
  }
  // A picture is kept from the second draw in the same look on, so that a symbol whose colours
  // change from draw to draw does not make one each time.
  stamp.device = &_canvas;
  stamp.color1 = _symColor1;
  stamp.color2 = _symColor2;
  Replay(_canvas, _origin, _offset, _symSin, _symCos, _symScale, _symColor1, _symColor2);
}

bool T_SVGParser::DrawStamped(TGIS_GDI& _canvas, TPoint _shift,
                              const std::function<void()>& _replay) {
  if (!turned.complete || turned.hasText || turned.points.empty()) return false;
  TGIS_Pen& pen = *_canvas.Pen();
  TGIS_Brush& brush = *_canvas.Brush();
  if (stamp.picture &&
      _canvas.DrawStamp(*stamp.picture, {_shift.X - stamp.shift.X, _shift.Y - stamp.shift.Y})) {
    pen.SetColor(stamp.penColor);
    pen.SetStyle(stamp.penStyle);
    pen.SetWidth(stamp.penWidth);
    brush.SetColor(stamp.brushColor);
    brush.SetStyle(stamp.brushStyle);
    return true;
  }
  stamp.picture = nullptr;
  // Every point with room for the widest pen's joins, which reach out up to five widths.
  const auto [left, right] =
      std::minmax_element(turned.points.begin(), turned.points.end(),
                          [](const TPoint& _a, const TPoint& _b) { return _a.X < _b.X; });
  const auto [top, bottom] =
      std::minmax_element(turned.points.begin(), turned.points.end(),
                          [](const TPoint& _a, const TPoint& _b) { return _a.Y < _b.Y; });
  const int32_t margin = 5 * turned.widestPen + 2;
  const TRect bounds{_shift.X + left->X - margin, _shift.Y + top->Y - margin,
                     _shift.X + right->X + margin, _shift.Y + bottom->Y + margin};
  std::shared_ptr<const TGIS_GDIStamp> picture = _canvas.RecordStamp(bounds, _replay);
  if (!picture) return false;
  stamp.picture = picture;
  stamp.shift = _shift;
  stamp.penColor = pen.Color();
  stamp.penStyle = pen.Style();
  stamp.penWidth = pen.Width();
  stamp.brushColor = brush.Color();
  stamp.brushStyle = brush.Style();
  return _canvas.DrawStamp(*picture, {0, 0});
}

void T_SVGParser::Replay(TGIS_GDI& _canvas, TPoint _origin, TPoint _offset, double _symSin,
                         double _symCos, double _symScale, TColor _symColor1, TColor _symColor2) {
  const Mapping map(viewBox, _origin, _offset, _symSin, _symCos, _symScale);
  // Where the current record's points start in `turned`, and which of the shapes drawn it is.
  size_t turnedAt = 0;
  size_t shapeAt = 0;
  const bool exact = map.Exact();
  styling::svgrecord::Reader list(metaStream);
  styling::svgrecord::Header meta;
  TGIS_Pen& pen = *_canvas.Pen();
  TGIS_Brush& brush = *_canvas.Brush();
  const DeviceBatch batch(_canvas);
  const OpaqueOnExit opaque(pen, brush);
  try {
    while (list.ReadHeader(meta) && meta.kind != kindEnd) {
      brush.SetColor(Substitute(meta.fillColor, _symColor1));
      brush.SetStyle(meta.noFill == 0 ? bsSolid : bsClear);
      brush.SetOpacity(meta.fillAlpha);
      pen.SetOpacity(meta.strokeAlpha);
      const double width = std::nearbyint(meta.strokeWidth * _symScale);
      pen.SetWidth(
          std::isnan(width) ? 1 : static_cast<int>(std::clamp(width, 1.0, 1.0 * kLargestPenWidth)));
      pen.SetStyle(meta.penStyle == 0 ? psSolid : psClear);
      pen.SetColor(meta.strokeColor);
      if (pen.Style() != psClear) pen.SetColor(Substitute(meta.strokeColor, _symColor2));
      turned.widestPen = std::max(turned.widestPen, pen.Width());
      if (meta.pointCount < 1) continue;
      const auto count = static_cast<size_t>(meta.pointCount);
      if (list.Remaining() / 16 < count) return;
      if (drawPoints.size() < count) drawPoints.resize(count);
      if (turned.points.size() < turnedAt + count) {
        // First drawn at this angle and scale (or the last such draw ended early).
        turned.points.resize(turnedAt);
        turned.finePoints.resize(turnedAt);
        turned.listPoints.resize(turnedAt);
        for (size_t i = 0; i < count; ++i) {
          double x = 0;
          double y = 0;
          list.ReadDouble(x);
          list.ReadDouble(y);
          turned.points.push_back(map.Turn(x, y));
          turned.finePoints.push_back(map.Turn(x, y, TGIS_GDI::kFineUnit));
          turned.listPoints.push_back({x, y});
        }
      } else {
        list.Skip(count * 16);
      }
      const std::span<const TPoint> turnedShape(turned.points.data() + turnedAt, count);
      const std::span<const TPoint> fineShape(turned.finePoints.data() + turnedAt, count);
      const std::span<const TGIS_Point> listShape(turned.listPoints.data() + turnedAt, count);
      turnedAt += count;
      const int n = meta.pointCount;

      if (meta.kind == kindText) {
        turned.hasText = true;
        // The first point is the anchor.
        const TPoint anchor = map.Shift(turnedShape[0]);
        int32_t size = 0;
        double rotation = 0;
        double fontSize = 0;
        if (!list.ReadInt32(size) || !list.ReadDouble(rotation) || !list.ReadDouble(fontSize))
          return;
        TGIS_Font& font = *_canvas.Font();
        font.SetColor(Substitute(meta.fillColor, _symColor1));
        font.SetStyle(0);
        brush.SetStyle(bsClear);
        font.SetName(kTextFace);
        font.SetSize(kMeasureSize);
        const int ppi = std::max(font.PixelsPerInch(), 1);
        const int measured = font.Size() == 0 ? kMeasureSize : font.Size();
        // Points of line height per point of font size, as this device measures text.
        const double q = 1.0 * _canvas.TextHeight("Wy") / measured * 72 / ppi;
        const double scaled = std::nearbyint(-fontSize * 72 / ppi * _symScale * q);
        font.SetSize(std::isnan(scaled)
                         ? 0
                         : static_cast<int>(std::clamp(scaled, -1.0 * kLargestFontSize,
                                                       1.0 * kLargestFontSize)));
        const int32_t characters = size - 16;
        if (characters <= 0) continue;
        std::span<const std::uint8_t> bytes;
        if (!list.ReadBytes(static_cast<size_t>(characters), bytes)) return;
        const int absSize = std::abs(font.Size());
        const int32_t m = svgRoundToInt(1.0 * absSize * ppi / 72);
        TRect box{anchor.X, anchor.Y - m, anchor.X + kTextExtent, anchor.Y + kTextExtent};
        // Turned text takes its box relative to the anchor, whose top is then the anchor.
        if (rotation != 0) box = {0, 0, kTextExtent, kTextExtent + m};
        // The font has no opacity: a text is drawn opaque unless it is wholly transparent.
        if (meta.visible != 0 && meta.fillAlpha != 0 && absSize > kSmallestFontSize) {
          std::string characterText(bytes.begin(), bytes.end());
          characterText.resize(std::min(characterText.size(), characterText.find('\0')));
          _canvas.DrawText(characterText, box, 1, rotation, anchor, false, true);
        }
        continue;
      }

      std::span<const int> partSizes;
      if (meta.kind == kindAreas) {
        int32_t partCount = 0;
        if (!list.ReadInt32(partCount) || partCount < 0 ||
            list.Remaining() / 4 < static_cast<size_t>(partCount))
          return;
        drawParts.resize(static_cast<size_t>(partCount));
        int64_t sum = 0;
        for (int& part : drawParts) {
          int32_t value = 0;
          list.ReadInt32(value);
          if (value < 0) return;
          part = value;
          sum += value;
        }
        // Parts that claim more points than the record holds would send the device past them.
        if (sum > n) return;
        partSizes = drawParts;
        fineParts.assign(drawParts.begin(), drawParts.end());
      }
      if (meta.visible == 0) continue;
      int kept = 0;
      if (exact && turned.shapes.size() > shapeAt) {
        // Dropped as when first drawn at this angle and scale: where the drawing goes does not
        // change which points repeat.
        const TurnedPoints::Shape& known = turned.shapes[shapeAt];
        kept = known.count;
        for (size_t i = 0; i < static_cast<size_t>(kept); ++i)
          drawPoints[i] = map.Shift(turned.kept[known.pointsAt + i]);
        if (meta.kind == kindAreas)
          std::copy_n(turned.keptParts.begin() + static_cast<std::ptrdiff_t>(known.partsAt),
                      drawParts.size(), drawParts.begin());
      } else {
        for (size_t i = 0; i < count; ++i) drawPoints[i] = map.Shift(turnedShape[i]);
        int single = n;
        kept = DropRepeats(
            std::span<TPoint>(drawPoints.data(), count),
            meta.kind == kindAreas ? std::span<int>(drawParts) : std::span<int>(&single, 1));
        if (exact) {
          turned.shapes.resize(shapeAt);
          turned.shapes.push_back({turned.kept.size(), kept, turned.keptParts.size()});
          for (int i = 0; i < kept; ++i)
            turned.kept.push_back(map.Unshift(drawPoints[static_cast<size_t>(i)]));
          if (meta.kind == kindAreas)
            turned.keptParts.insert(turned.keptParts.end(), drawParts.begin(), drawParts.end());
        }
      }
      ++shapeAt;
      const std::span<const TPoint> drawn(drawPoints.data(), static_cast<size_t>(kept));
      // A closed line is filled. Dropping repeats keeps the first point and the last point's
      // place, so the dropped points tell it as well as all of them.
      const bool closedLine = kept > 0 && drawn.front() == drawn.back();
      if (meta.kind == kindLine && !closedLine && (meta.noFill != 0 || kept < 3)) {
        _canvas.Polyline(drawn, kept);
        continue;
      }
      if (meta.kind != kindLine && meta.kind != kindArea && meta.kind != kindAreas) continue;
      // An area is filled by its own rule and only as far as its edges reach: an outline in its
      // fill colour would draw a sliver a pixel wide, and edges that cancel out as lines.
      const int fillMode = _canvas.SetPolyFillMode(meta.evenOdd != 0 ? kEvenOdd : kNonZero);
      // Without a stroke to match, a device that fills at finer than whole pixels takes the
      // points unrounded, so that a sliver keeps its width; a stroke and its fill share whole
      // pixels.
      const auto fillFine = [&] {
        if (meta.noFill != 0) return false;
        if (finePoints.size() < count) finePoints.resize(count);
        const std::span<TPoint> fine(finePoints.data(), count);
        if (meta.kind != kindAreas) fineParts.assign(1, n);
        if (!map.ShiftFine(fineShape, fine)) return false;
        const size_t inside = DropRingsOnOneLine(listShape, fine, fineParts);
        return fineParts.empty() || _canvas.FillFinePolyPolygon(fine.first(inside), fineParts);
      };
      if (meta.kind == kindLine && !closedLine) {
        // An open line with a fill is filled as if closed, and stroked open.
        const TPenStyle strokeStyle = pen.Style();
        if (strokeStyle != psClear || !fillFine()) {
          pen.SetStyle(psClear);
          _canvas.Polygon(drawn, kept);
          pen.SetStyle(strokeStyle);
        }
        if (strokeStyle != psClear) _canvas.Polyline(drawn, kept);
      } else if (pen.Style() != psClear || !fillFine()) {
        if (meta.kind == kindAreas)
          _canvas.PolyPolygon(drawn, partSizes, static_cast<int>(partSizes.size()));
        else
          _canvas.Polygon(drawn, kept);
      }
      _canvas.SetPolyFillMode(fillMode);
    }
    turned.complete = exact;
  } catch (const std::exception&) {
    // A device that fails ends the drawing; a symbol never reports it.
  }
}
