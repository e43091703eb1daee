/*
 * Draws a symbol along a polyline in device pixels, choosing one of three ways by the symbol's
 * dynamic type. Dashes are cut by walking the line piece by piece; a line program receives the
 * whole line and runs itself; any other symbol is stamped at anchors on a resampled line. The walk
 * object holds the position and the point buffer for one call, and the buffer is refilled for each
 * dash or resampling. The resampling relies on the circle and segment intersection at the end,
 * which works on rounded points.
 */
#include "styling/line_symbol_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawing/gis_gdi.h"
#include "drawing/saturated_pixel.h"
#include "styling/symbol_abstract.h"
#include "styling/symbol_line.h"
#include "styling/symbol_line_ex.h"
#include "styling/symbol_viewer.h"

namespace {

// Taking doubles keeps the differences of large integer coordinates from overflowing.
double Distance(double _x0, double _y0, double _x1, double _y1) {
  return std::hypot(_x1 - _x0, _y1 - _y0);
}
double Distance(const TPoint& _a, const TPoint& _b) { return Distance(_a.X, _a.Y, _b.X, _b.Y); }

TPoint Rounded(double _x, double _y) {
  return {drawing::RoundedPixel(_x), drawing::RoundedPixel(_y)};
}

}  // namespace

namespace styling {

// One drawing of a symbol along one polyline. The points it collects live as long as the call.
class LineSymbolWalk {
 public:
  LineSymbolWalk(const SymbolViewer& _viewer, TGIS_SymbolAbstract& _symbol,
                 std::span<const TPoint> _points)
      : viewer(_viewer), symbol(_symbol), points(_points) {}

  void Draw() {
    if (auto* dashes = dynamic_cast<TGIS_SymbolLine*>(&symbol)) {
      DrawDashedLine(*dashes);
    } else if (auto* program = dynamic_cast<TGIS_SymbolLineEx*>(&symbol)) {
      // The program must be given its points before it is executed.
      program->PrepareLine(points, static_cast<int>(points.size()));
      program->ExecuteProgram();
    } else {
      DrawRepeatedSymbol();
    }
  }

 private:
  void DrawDashedLine(TGIS_SymbolLine& _dashes) {
    TGIS_GDI* canvas = symbol.symCanvas;
    if (!canvas) return;
    const std::vector<int32_t>& pattern = _dashes.Pattern();
    // With fewer than two elements there is nothing to alternate, so the line is drawn whole with
    // the pen the canvas already has.
    if (pattern.size() < 2) {
      canvas->Polyline(points, static_cast<int>(points.size()));
      return;
    }
    const TColor colorA = symbol.symColor1;
    const TColor colorB = viewer.Color();
    const int32_t width = symbol.Size();
    walkX = points[0].X;
    walkY = points[0].Y;
    segment = 0;
    for (std::size_t k = 0;; ++k) {
      const int32_t e = pattern[k % pattern.size()];
      // A positive element is a length in twips, any other a multiple of the line width: -3 at
      // width 2 gives 6 pixels.
      const double length =
          e > 0 ? viewer.TwipsToPixels(e) : std::fabs(static_cast<double>(e)) * width;
      // A piece without length would never advance the walk and the loop would not end; the
      // negated test also stops on NaN.
      if (!(length > 0)) return;
      const bool more = WalkLine(length);
      // The colour follows the index within the pattern, not the running count. With three
      // elements the colours run A, B, A and start again at A, so two pieces in the first colour
      // meet.
      canvas->SetSymbolLinePen(k % pattern.size() % 2 == 0 ? colorA : colorB, width, width);
      canvas->Polyline(buffer, static_cast<int>(buffer.size()));
      if (!more) return;
    }
  }

  // Collects the points of the next `_length` pixels of the line; false when the line ended.
  bool WalkLine(double _length) {
    buffer.clear();
    // The exact position stays in walkX and walkY and only the drawn point is rounded, so rounding
    // errors do not add up over many dashes.
    buffer.push_back(Rounded(walkX, walkY));
    while (segment + 1 < points.size()) {
      const TPoint& n = points[segment + 1];
      const double d = Distance(walkX, walkY, n.X, n.Y);
      // For the line (0,0), (10,0), (10,10) and a length of 15, the first 10 pixels use up the
      // first segment and the remaining 5 end at (10,5). The corner is kept in the piece, and the
      // next call starts from (10,5).
      if (d > _length) {
        walkX += (n.X - walkX) * _length / d;
        walkY += (n.Y - walkY) * _length / d;
        buffer.push_back(Rounded(walkX, walkY));
        return true;
      }
      walkX = n.X;
      walkY = n.Y;
      buffer.push_back(n);
      ++segment;
      _length -= d;
    }
    return false;
  }

  void DrawRepeatedSymbol() {
    TGIS_GDI* canvas = symbol.symCanvas;
    if (!canvas) return;
    // The clip is widened by the symbol size so that a symbol anchored just outside can still show
    // its visible part.
    const TRect clip = canvas->ClipRect();
    const double margin = symbol.Size();
    const double left = clip.Left - margin, right = clip.Right + margin;
    const double top = clip.Top - margin, bottom = clip.Bottom + margin;
    double step = std::max(std::fabs(std::cos(symbol.symAngle) * symbol.ExtentWidth()),
                           std::fabs(std::sin(symbol.symAngle) * symbol.ExtentHeight())) +
                  symbol.symGap;
    // The lower bound keeps the step usable as a divisor and limits the number of anchors; NaN
    // ends up here too.
    if (!(step >= 2)) step = 2;
    ResampleLine(step);
    const double mapRotation = viewer.RotationAngle();
    for (std::size_t q = 1; q < buffer.size(); ++q) {
      const TPoint q0 = buffer[q - 1];
      const TPoint q1 = buffer[q];
      const float theta = std::atan2(static_cast<float>(q1.Y) - static_cast<float>(q0.Y),
                                     static_cast<float>(q1.X) - static_cast<float>(q0.X));
      const double cosT = std::cos(theta);
      const double sinT = std::sin(theta);
      const double d = Distance(q0, q1);
      // One pixel of tolerance allows for rounded end points. Shorter pairs, such as the rest at
      // the end of the line, get no symbol.
      if (d < step - 1) continue;
      // Anchors i = 0 .. last lie along the pair; only those near the clip are visited, the
      // others would be skipped by the test below anyway.
      const double last = std::floor((d - step + 1) / step);
      double from = 0;
      double to = last;
      ClipRange(q0, cosT * step, sinT * step, left, top, right, bottom, from, to);
      for (double i = std::max(0.0, std::floor(from)); i <= to; ++i) {
        const double ax = q0.X + std::trunc(i * step * cosT);
        const double ay = q0.Y + std::trunc(i * step * sinT);
        if (ax < left || ax > right || ay < top || ay > bottom) continue;
        // The rotation has to be set before each Draw, from the direction of this pair plus the
        // symbol's own angle, less the viewer's rotation.
        symbol.CalcRotation(theta + symbol.symAngle - mapRotation, false);
        symbol.Draw(drawing::SaturatedPixel(ax), drawing::SaturatedPixel(ay));
      }
    }
  }

  // Narrows the index range [`_from`, `_to`] of the anchors `_origin` + i * (`_dx`, `_dy`) to
  // those that can fall inside the rectangle (widened by a pixel for the truncation).
  static void ClipRange(const TPoint& _origin, double _dx, double _dy, double _left, double _top,
                        double _right, double _bottom, double& _from, double& _to) {
    // Solves one axis for i. From start 0 with delta 12 and limits 100 to 130, the bounds 8.25 and
    // 10.9 leave i = 9 to 10. A negative delta swaps the bounds, and an axis without movement that
    // lies outside sets the end to -1, which empties the range.
    auto narrow = [&](double _start, double _delta, double _low, double _high) {
      if (_delta == 0) {
        if (_start < _low - 1 || _start > _high + 1) _to = -1;
        return;
      }
      double a = (_low - 1 - _start) / _delta;
      double b = (_high + 1 - _start) / _delta;
      if (a > b) std::swap(a, b);
      _from = std::max(_from, std::ceil(a));
      _to = std::min(_to, std::floor(b));
    };
    narrow(_origin.X, _dx, _left, _right);
    narrow(_origin.Y, _dy, _top, _bottom);
  }

  // A divider walk: points one step apart along the line, measured as chords.
  void ResampleLine(double _step) {
    buffer.clear();
    TPoint c = points[0];
    TPoint s = points[0];
    buffer.push_back(c);
    for (std::size_t i = 1; i < points.size(); ++i) {
      const TPoint v = points[i];
      TPoint first{}, second{};
      // For (0,0) to (100,0) and step 12, the circle around the start gives (12,0). The remaining
      // 88 pixels hold seven whole steps, so the next point is (96,0), and the buffer ends as 0,
      // 12, 96, 100. Straight stretches thus stay one pair, which the caller divides into anchors.
      const int crossings = CircleSegmentIntersection(s, v, c, _step, first, second);
      if (crossings > 0 || Distance(v, c) > _step) {
        if (crossings > 0) c = first;
        buffer.push_back(c);
        const double remaining = Distance(v, c);
        if (remaining > _step) {
          const double whole = std::trunc(remaining / _step) * _step;
          // Leaving the loop here still adds the line's end point below.
          if (CircleSegmentIntersection(c, v, c, whole, first, second) == 0) break;
          c = first;
          buffer.push_back(c);
        }
      }
      s = v;
    }
    buffer.push_back(points.back());
  }

  const SymbolViewer& viewer;
  TGIS_SymbolAbstract& symbol;
  std::span<const TPoint> points;
  std::vector<TPoint> buffer;
  double walkX = 0;
  double walkY = 0;
  std::size_t segment = 0;
};

}  // namespace styling

void GisDrawLineSymbol(const styling::SymbolViewer& _viewer, TGIS_SymbolAbstract& _symbol,
                       std::span<const TPoint> _points, int _count) {
  if (_count <= 0 || _points.empty()) return;
  // Clamping the count to the span, after the test for emptiness, guarantees the walk a first and
  // a last point.
  const std::size_t count = std::min(static_cast<std::size_t>(_count), _points.size());
  styling::LineSymbolWalk(_viewer, _symbol, _points.first(count)).Draw();
}

int CircleSegmentIntersection(const TPoint& _a, const TPoint& _b, const TPoint& _c, double _r,
                              TPoint& _first, TPoint& _second) {
  if (_a.X == _b.X && _a.Y == _b.Y) return 0;
  double x1, y1, x2, y2;
  // A vertical segment has no finite slope, so it is solved for y directly; the other branch puts
  // y = k * x + b into the circle's equation.
  if (_a.X == _b.X) {
    const double dx = static_cast<double>(_a.X) - _c.X;
    const double disc = _r * _r - dx * dx;
    if (disc < 0) return 0;
    const double root = std::sqrt(disc);
    x1 = x2 = _a.X;
    y1 = _c.Y - root;
    y2 = _c.Y + root;
  } else {
    const double k = (static_cast<double>(_b.Y) - _a.Y) / (static_cast<double>(_b.X) - _a.X);
    const double b = _a.Y - k * _a.X;
    const double qa = 1 + k * k;
    const double qb = 2 * (k * (b - _c.Y) - _c.X);
    const double qc = static_cast<double>(_c.X) * _c.X + (b - _c.Y) * (b - _c.Y) - _r * _r;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return 0;
    const double root = std::sqrt(disc);
    x1 = (-qb - root) / (2 * qa);
    x2 = (-qb + root) / (2 * qa);
    y1 = k * x1 + b;
    y2 = k * x2 + b;
  }
  const TPoint p1 = Rounded(x1, y1);
  const TPoint p2 = Rounded(x2, y2);
  if (p1.X == _c.X && p1.Y == _c.Y) return 0;
  const double bx = static_cast<double>(_b.X) - _a.X;
  const double by = static_cast<double>(_b.Y) - _a.Y;
  // Tests the projection onto the segment, since a rounded point seldom lies exactly on a slanted
  // line.
  auto onSegment = [&](const TPoint& _p) {
    const double t =
        ((static_cast<double>(_p.X) - _a.X) * bx + (static_cast<double>(_p.Y) - _a.Y) * by) /
        (bx * bx + by * by);
    return t >= 0 && t <= 1;
  };
  const bool single = x1 == x2 && y1 == y2;
  const bool firstCounts = onSegment(p1);
  const bool secondCounts = !single && onSegment(p2);
  if (firstCounts) {
    _first = p1;
    _second = p2;
    // The second point is written even when it lies off the segment, so callers must go by the
    // returned count.
    return secondCounts ? 2 : 1;
  }
  if (secondCounts) {
    _first = p2;
    return 1;
  }
  return 0;
}
