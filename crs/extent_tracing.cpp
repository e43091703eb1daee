/*
 * Finds how far an area reaches once its points are converted, working in radians. A caller's
 * probe converts a point or returns nothing outside its domain; TraceRays and TraceSegment use it
 * to find where the domain ends, and TraceSegment also looks for extremes between samples. The
 * outline functions supply rings to trace, while ExtentAccumulator and LongitudeSpan gather points
 * and longitudes into ranges. Only these two keep state between calls.
 */
#include "crs/extent_tracing.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace crs {

namespace {

// 72 rays of 5 degrees make one full turn, so this and kBearingStep must change together.
constexpr int kRayCount = 72;
constexpr double kBearingStep = 0.08726646259971647;  // 5 degrees
constexpr double kFirstStep = 0.17453292519943295;    // 10 degrees
constexpr double kRayLimit = 6.283185307179586;       // 2 pi
constexpr double kFinestStep = 1e-5;
constexpr int kOutlineSteps = 18;

}  // namespace

// A NaN coordinate fails both of its comparisons and leaves the extent as it was, though bAdded is
// still set.
void ExtentAccumulator::Add(const TGIS_Point& _point) {
  bAdded = true;
  if (_point.X < FExtent.XMin) FExtent.XMin = _point.X;
  if (_point.Y < FExtent.YMin) FExtent.YMin = _point.Y;
  if (_point.X > FExtent.XMax) FExtent.XMax = _point.X;
  if (_point.Y > FExtent.YMax) FExtent.YMax = _point.Y;
}

bool HasNaN(const TGIS_Extent& _extent) {
  return std::isnan(_extent.XMin) || std::isnan(_extent.YMin) || std::isnan(_extent.XMax) ||
         std::isnan(_extent.YMax);
}

// Clamps latitudes to the poles and moves longitudes by whole turns. In degrees, 190 to 200
// becomes -170 to -160, while 170 to 190 still crosses the edge after shifting and widens to -180
// to 180. A NaN longitude also ends as the full width, so HasNaN has to be asked beforehand.
TGIS_Extent WithinWorld(const TGIS_Extent& _extent) {
  constexpr double pi = 3.141592653589793;
  constexpr double halfPi = 1.5707963267948966;
  constexpr double turn = 2 * pi;
  const TGIS_Extent e{_extent.XMin, std::max(_extent.YMin, -halfPi), _extent.XMax,
                      std::min(_extent.YMax, halfPi)};
  if (e.XMin >= -pi && e.XMax <= pi) return e;
  if (e.XMax - e.XMin < turn) {
    const double turns = std::floor((e.XMin + pi) / turn);
    const double west = e.XMin - turns * turn;
    const double east = e.XMax - turns * turn;
    if (west >= -pi && east <= pi) return {west, e.YMin, east, e.YMax};
  }
  return {-pi, e.YMin, pi, e.YMax};
}

bool IsThinExtent(const TGIS_Extent& _extent, double _tolerance) {
  return std::fabs(_extent.XMin - _extent.XMax) < _tolerance ||
         std::fabs(_extent.YMin - _extent.YMax) < _tolerance;
}

std::vector<TGIS_Point> ExtentCorners(const TGIS_Extent& _extent) {
  return {{_extent.XMin, _extent.YMin},
          {_extent.XMin, _extent.YMax},
          {_extent.XMax, _extent.YMax},
          {_extent.XMax, _extent.YMin}};
}

namespace {

// `_axes`, when given, adds the crossings of the sides with the lines through it.
CsPolygon densifiedOutline(const TGIS_Extent& _extent, const TGIS_Point* _axes) {
  const double dx = (_extent.XMax - _extent.XMin) / kOutlineSteps;
  const double dy = (_extent.YMax - _extent.YMin) / kOutlineSteps;
  std::vector<TGIS_Point> ring;
  // Room for 72 side points, the closing point and at most four crossings, as each axis line can
  // cut two sides.
  ring.reserve(4 * kOutlineSteps + 5);
  // A crossing lies strictly between two vertices of a side.
  const auto crossing = [_axes](const TGIS_Point& _from, const TGIS_Point& _to,
                                bool _vertical) -> std::optional<TGIS_Point> {
    if (!_axes) return std::nullopt;
    const double a = _vertical ? _from.Y : _from.X;
    const double b = _vertical ? _to.Y : _to.X;
    const double c = _vertical ? _axes->Y : _axes->X;
    // Strict comparisons keep a crossing that falls on a vertex from being added twice; both
    // directions are tested because two of the sides run backwards.
    if (!((a < c && c < b) || (b < c && c < a))) return std::nullopt;
    return _vertical ? TGIS_Point{_from.X, c} : TGIS_Point{c, _from.Y};
  };
  // Each side: its corner, then 17 points reached by adding the step again and again, up to the
  // next corner.
  const auto side = [&](TGIS_Point _corner, const TGIS_Point& _end, double _sx, double _sy,
                        bool _vertical) {
    for (int i = 0; i < kOutlineSteps; ++i) {
      ring.push_back(_corner);
      // The last step aims at the exact corner, so rounding from the repeated additions cannot
      // shift it. The corner itself is pushed by the next side.
      TGIS_Point next = _end;
      if (i + 1 < kOutlineSteps) next = {_corner.X + _sx, _corner.Y + _sy};
      if (const std::optional<TGIS_Point> cross = crossing(_corner, next, _vertical))
        ring.push_back(*cross);
      _corner = next;
    }
  };
  const TGIS_Point sw{_extent.XMin, _extent.YMin};
  const TGIS_Point nw{_extent.XMin, _extent.YMax};
  const TGIS_Point ne{_extent.XMax, _extent.YMax};
  const TGIS_Point se{_extent.XMax, _extent.YMin};
  side(sw, nw, 0, dy, true);
  side(nw, ne, dx, 0, false);
  side(ne, se, 0, -dy, true);
  side(se, sw, -dx, 0, false);
  CsPolygon outline;
  outline.Parts.push_back(std::move(ring));
  CloseRings(outline);
  return outline;
}

}  // namespace

CsPolygon DensifiedOutline(const TGIS_Extent& _extent) {
  return densifiedOutline(_extent, nullptr);
}

CsPolygon DensifiedOutline(const TGIS_Extent& _extent, const TGIS_Point& _axes) {
  return densifiedOutline(_extent, &_axes);
}

// Each ray walks outwards in steps of 10 degrees; on a failure it returns to the last good
// distance and goes on with a tenth of the step. With the edge at 47.35 degrees it reaches 40,
// fails at 50, walks 41 to 47, fails at 48 and resumes at 47.1. The origin is never probed, and a
// ray without any converted point adds no end.
std::vector<RayEnd> TraceRays(const TGIS_Point& _origin, const RayProbe& _probe) {
  std::vector<RayEnd> ends;
  for (int ray = 0; ray < kRayCount; ++ray) {
    const double bearing = ray * kBearingStep;
    // Bearing 0 points towards negative Y and 90 degrees towards positive X, so the ends come out
    // counter-clockwise with Y upwards.
    const double sx = std::sin(bearing);
    const double sy = -std::cos(bearing);
    std::optional<RayEnd> last;
    double distance = kFirstStep;
    double step = kFirstStep;
    while (distance < kRayLimit) {
      const TGIS_Point trial{_origin.X + sx * distance, _origin.Y + sy * distance};
      if (std::optional<TGIS_Point> converted = _probe(trial)) {
        last = RayEnd{trial, *converted};
        distance += step;
        continue;
      }
      distance = distance - step + step / 10;
      step /= 10;
      if (step < kFinestStep) break;
    }
    if (last) ends.push_back(*last);
  }
  return ends;
}

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// Halvings towards an edge of the domain and steps of a search for an extreme: enough to come
// within a few parts in 1e10 of the segment.
constexpr int kEdgeHalvings = 34;
constexpr int kExtremeSteps = 48;
// The square of this ratio equals one minus the ratio, which lets each search step reuse one of
// its two inner points.
constexpr double kGolden = 0.6180339887498949;

TGIS_Point along(const TGIS_Point& _from, const TGIS_Point& _to, double _t) {
  return {_from.X + (_to.X - _from.X) * _t, _from.Y + (_to.Y - _from.Y) * _t};
}

// The coordinate of `_image` searched for an extreme; a longitude as seen from `_reference`.
double coordinate(const TGIS_Point& _image, int _axis, bool _angularX, double _reference) {
  if (_axis == 1) return _image.Y;
  return _angularX ? _reference + std::remainder(_image.X - _reference, kTwoPi) : _image.X;
}

}  // namespace

// Passes on converted points only: first the samples, then the domain edges, then the extremes, so
// the calls do not follow the order along the segment.
void TraceSegment(const TGIS_Point& _from, const TGIS_Point& _to, int _steps, bool _angularX,
                  const RayProbe& _probe, const std::function<void(const TGIS_Point&)>& _take) {
  const auto count = static_cast<std::size_t>(_steps) + 1;
  std::vector<std::optional<TGIS_Point>> images(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i + 1 == count ? 1.0 : static_cast<double>(i) / _steps;
    images[i] = _probe(along(_from, _to, t));
    if (images[i]) _take(*images[i]);
  }
  // Edges of the domain between two samples.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // Only a step with one converted end is halved; a gap lying wholly between two converted
    // samples is not noticed.
    if (images[i].has_value() == images[i + 1].has_value()) continue;
    double good = static_cast<double>(images[i] ? i : i + 1) / _steps;
    double bad = static_cast<double>(images[i] ? i + 1 : i) / _steps;
    // Starts from the converted sample, so there is a point to hand on even if every halving
    // fails.
    std::optional<TGIS_Point> last = images[i] ? images[i] : images[i + 1];
    for (int k = 0; k < kEdgeHalvings; ++k) {
      const double middle = (good + bad) / 2;
      if (std::optional<TGIS_Point> image = _probe(along(_from, _to, middle))) {
        good = middle;
        last = image;
      } else {
        bad = middle;
      }
    }
    _take(*last);
  }
  // Extremes between samples: a sample above (or below) both neighbours, and an end of the
  // segment where the parabola through the last three samples turns within the last step (the
  // extreme may lie just before a corner, where the next segment takes over).
  for (std::size_t i = 0; i < count; ++i) {
    const bool first = i == 0;
    const bool last = i + 1 == count;
    if (count < 3) break;
    // The three-sample window stays inside the segment: both ends borrow the window of their
    // neighbour.
    const std::size_t a = first ? 0 : last ? i - 2 : i - 1;
    if (!images[a] || !images[a + 1] || !images[a + 2]) continue;
    for (int axis = 0; axis < 2; ++axis) {
      // Longitudes are unwrapped round the middle sample, so that a jump from 179 to -179 degrees
      // reads as 179 to 181 and not as an extreme.
      const double reference = _angularX ? images[a + 1]->X : 0;
      const double f0 = coordinate(*images[a], axis, _angularX, reference);
      const double f1 = coordinate(*images[a + 1], axis, _angularX, reference);
      const double f2 = coordinate(*images[a + 2], axis, _angularX, reference);
      // Samples a, a+1, a+2 at steps -1, 0, 1: the parabola's turn and whether it is a top.
      const double curvature = f0 - 2 * f1 + f2;
      if (curvature == 0) continue;
      // For samples 0, 4, 5 the curvature is -3 and the turn 5/6, so at the segment's end a top is
      // searched within the last step.
      const double turn = (f0 - f2) / (2 * curvature);
      double from = 0, to = 0;
      if (!first && !last) {
        // One strict and one loose comparison make a top shared by two equal samples count once,
        // at the first of them.
        if (!((f1 > f0 && f1 >= f2) || (f1 < f0 && f1 <= f2))) continue;
        from = -1;
        to = 1;
      } else if (first && turn >= -1 && turn <= 0) {
        from = -1;
        to = 0;
      } else if (last && turn >= 0 && turn <= 1) {
        from = 0;
        to = 1;
      } else {
        continue;
      }
      const double sign = curvature < 0 ? 1 : -1;
      // Golden-section search for the largest sign * coordinate on [from, to] steps round a+1.
      double low = (static_cast<double>(a + 1) + from) / _steps;
      double high = (static_cast<double>(a + 1) + to) / _steps;
      const auto value = [&](double _t, std::optional<TGIS_Point>& _image) {
        _image = _probe(along(_from, _to, _t));
        // A point outside the domain loses to any converted one, which drives the search back
        // inside.
        return _image ? sign * coordinate(*_image, axis, _angularX, reference) : -HUGE_VAL;
      };
      double ta = high - kGolden * (high - low);
      double tb = low + kGolden * (high - low);
      std::optional<TGIS_Point> imageA, imageB;
      double valueA = value(ta, imageA);
      double valueB = value(tb, imageB);
      for (int k = 0; k < kExtremeSteps; ++k) {
        // The better inner point stays inside the kept interval and becomes its other inner point,
        // so a step costs one probe. From 0 to 1 with points 0.382 and 0.618, a better first point
        // leaves 0 to 0.618 with points 0.236 and 0.382.
        if (valueA >= valueB) {
          high = tb;
          tb = ta;
          valueB = valueA;
          imageB = imageA;
          ta = high - kGolden * (high - low);
          valueA = value(ta, imageA);
        } else {
          low = ta;
          ta = tb;
          valueA = valueB;
          imageA = imageB;
          tb = low + kGolden * (high - low);
          valueB = value(tb, imageB);
        }
      }
      if (imageA) _take(*imageA);
      if (imageB) _take(*imageB);
    }
  }
}

// Follows the longitudes without wrapping, taking the shorter way from the previous one: 170 and
// then -170 degrees continues to 190, a span of 20. Values must therefore come in order along the
// line, less than half a turn apart.
void LongitudeSpan::Add(double _longitude) {
  if (!bAdded) {
    bAdded = true;
    FFirst = FLast = FMin = FMax = _longitude;
    return;
  }
  FLast += std::remainder(_longitude - FLast, kTwoPi);
  FMin = std::min(FMin, FLast);
  FMax = std::max(FMax, FLast);
}

bool LongitudeSpan::WholeTurn() const { return bAdded && FMax - FMin >= kTwoPi; }

// A closed ring returns to its starting value unless it circles a pole, when it ends a whole turn
// away; half a turn separates the two cases despite rounding.
bool LongitudeSpan::WentRound() const { return bAdded && std::fabs(FLast - FFirst) > kPi; }

double LongitudeSpan::Min() const {
  double shift = std::floor((FMin + kPi) / kTwoPi) * kTwoPi;
  return FMin - shift;
}

// Measured from the shifted Min, so it may exceed pi: a span from 170 to 190 degrees stays 170 to
// 190.
double LongitudeSpan::Max() const { return Min() + (FMax - FMin); }

}  // namespace crs
