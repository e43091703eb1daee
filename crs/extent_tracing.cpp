#include "crs/extent_tracing.h"

#include <cmath>
#include <optional>

namespace crs {

namespace {

constexpr int kRayCount = 72;
constexpr double kBearingStep = 0.08726646259971647;  // 5 degrees
constexpr double kFirstStep = 0.17453292519943295;    // 10 degrees
constexpr double kRayLimit = 6.283185307179586;       // 2 pi
constexpr double kFinestStep = 1e-5;
constexpr int kOutlineSteps = 18;

}  // namespace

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
  ring.reserve(4 * kOutlineSteps + 5);
  // A crossing lies strictly between two vertices of a side.
  const auto crossing = [_axes](const TGIS_Point& _from, const TGIS_Point& _to,
                                bool _vertical) -> std::optional<TGIS_Point> {
    if (!_axes) return std::nullopt;
    const double a = _vertical ? _from.Y : _from.X;
    const double b = _vertical ? _to.Y : _to.X;
    const double c = _vertical ? _axes->Y : _axes->X;
    if (!((a < c && c < b) || (b < c && c < a))) return std::nullopt;
    return _vertical ? TGIS_Point{_from.X, c} : TGIS_Point{c, _from.Y};
  };
  // Each side: its corner, then 17 points reached by adding the step again and again, up to the
  // next corner.
  const auto side = [&](TGIS_Point _corner, const TGIS_Point& _end, double _sx, double _sy,
                        bool _vertical) {
    for (int i = 0; i < kOutlineSteps; ++i) {
      ring.push_back(_corner);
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

std::vector<RayEnd> TraceRays(const TGIS_Point& _origin, const RayProbe& _probe) {
  std::vector<RayEnd> ends;
  for (int ray = 0; ray < kRayCount; ++ray) {
    const double bearing = ray * kBearingStep;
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

}  // namespace crs
