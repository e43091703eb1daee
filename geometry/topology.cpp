#include "geometry/topology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/finite_coordinates.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// 1 / (2 sqrt 2): the grid step is half the tolerance's diagonal share.
constexpr double kHalfSqrt2 = 0.7071067811865476;

// The extent of an operand in the coordinates its points are read in.
TGIS_Extent OperandExtent(const TGIS_Shape& _shape) {
  return _shape.LockLevel() < gisLockProjection ? _shape.ProjectedExtent() : _shape.Extent();
}

struct Measures {
  double width = 0;
  double height = 0;
  double low = 3.4e38;
  // The largest magnitude of a coordinate, whichever side of the origin it lies on.
  double largest = 0;
};

// The share of an operand's own size that a tolerance drawn from a larger operand may reach: a
// shape tens of millions of times smaller than the other (a unit square inside a square 1e14
// wide) would otherwise come near the tolerance or fall below it and vanish from the answer.
constexpr double kOwnSizeShare = 1e-6;

// The smaller size (the larger of width and height) of the operands that have one.
double SmallerOwnSize(const TGIS_Shape* _a, const Measures& _ma, const TGIS_Shape* _b,
                      const Measures& _mb) {
  double smallest = 0;
  for (const auto& [shape, m] : {std::pair{_a, _ma}, std::pair{_b, _mb}}) {
    const double size = std::max(m.width, m.height);
    if (shape && size > 0 && (smallest == 0 || size < smallest)) smallest = size;
  }
  return smallest;
}

bool MeasuresOf(const TGIS_Shape* _shape, Measures& _m) {
  if (!_shape) return true;
  if (!geometry::HasComputableCoordinates(*_shape)) return false;
  const TGIS_Extent e = OperandExtent(*_shape);
  _m.width = e.XMax - e.XMin;
  _m.height = e.YMax - e.YMin;
  _m.low = std::min(std::fabs(e.XMin), std::fabs(e.YMin));
  _m.largest =
      std::max({std::fabs(e.XMin), std::fabs(e.YMin), std::fabs(e.XMax), std::fabs(e.YMax)});
  return std::isfinite(_m.width) && std::isfinite(_m.height) && std::isfinite(_m.largest);
}

// The spacing of doubles at the magnitude of `_value` (0 for 0).
double UnitInTheLastPlace(double _value) {
  return _value > 0 ? std::ldexp(std::numeric_limits<double>::epsilon(), std::ilogb(_value)) : 0;
}

// The least tolerance the coordinates' precision allows, in units in the last place of the
// largest coordinate: crossings of nearly coincident edges computed there are only known to
// within a few units, and the crossing engine joins them reliably from about eight. An operand
// only a few dozen units across would then come near the tolerance and vanish (a unit square
// 5e14 off the origin), so the floor drops towards a quarter of that operand's size, but never
// below two units.
constexpr double kPrecisionUlps = 8;
constexpr double kLeastPrecisionUlps = 2;
constexpr double kOwnSizeShareOfFloor = 0.25;

double PrecisionFloor(double _largest, double _own) {
  const double unit = UnitInTheLastPlace(_largest);
  const double robust = kPrecisionUlps * unit;
  if (_own <= 0) return robust;
  return std::clamp(kOwnSizeShareOfFloor * _own, kLeastPrecisionUlps * unit, robust);
}

// Replaces one character by "*" when it asks for an empty cell (or nothing); false otherwise.
bool MaskCell(std::string& _pattern, std::size_t _index) {
  const char c = _pattern[_index];
  if (c != '*' && c != 'F' && c != 'f') return false;
  _pattern[_index] = '*';
  return true;
}

bool MaskCells(std::string& _pattern, std::initializer_list<std::size_t> _cells) {
  for (const std::size_t index : _cells) {
    if (_pattern.size() <= index) return true;
    if (!MaskCell(_pattern, index)) return false;
  }
  return true;
}

}  // namespace

TGIS_Topology::TGIS_Topology() = default;

TGIS_Topology::~TGIS_Topology() = default;

void TGIS_Topology::SetTolerance(double _value) {
  FTolerance = _value > 0 ? _value : 0;
  gridStep = FTolerance / 2 * kHalfSqrt2;
  gridStep09 = gridStep * 0.9;
}

bool TGIS_Topology::PrepareTolerance() {
  Measures m1;
  Measures m2;
  if (!MeasuresOf(pshape1, m1) || !MeasuresOf(pshape2, m2)) return false;
  const double w = std::max(m1.width, m2.width);
  const double h = std::max(m1.height, m2.height);
  const double l = std::max(w, h);
  double lowest = std::min(m1.low, m2.low);
  const double largest = std::max(m1.largest, m2.largest);

  double t = l / 70710678118654.75 * 2;
  while (lowest > 1000 && t < 1e-8) {
    lowest /= 10;
    t *= 10;
  }
  // Held below the smaller operand's own scale; the coordinates' precision still sets the
  // floor below.
  const double own = SmallerOwnSize(pshape1, m1, pshape2, m2);
  if (own > 0 && t > kOwnSizeShare * own) t = kOwnSizeShare * own;
  interTolerance = t;
  if (t > FTolerance)
    FTolerance = t;
  else if (h > 0 && FTolerance > 0.49 * h)
    FTolerance = 0.49 * h;
  if (FTolerance == 0) FTolerance = 1e-15;
  FTolerance = std::max(FTolerance, PrecisionFloor(largest, own));
  SetTolerance(FTolerance);
  return true;
}

void TGIS_Topology::CopyParts(TGIS_Shape* _target, const TGIS_Shape* _source,
                              bool _reversed) const {
  if (!_target || !_source || dynamic_cast<TGIS_ShapePoint*>(_target) || _source->IsEmpty()) return;
  _target->Lock(gisLockProjection);
  for (int part = 0; part < _source->GetNumParts(); ++part) {
    _target->AddPart();
    const int size = _source->GetPartSize(part);
    for (int i = 0; i < size; ++i)
      _target->AddPoint(_source->GetPoint(part, _reversed ? size - 1 - i : i));
  }
  _target->Unlock();
}

std::unique_ptr<TGIS_ShapePolygon> TGIS_Topology::MakeTinyPolygon(const TGIS_Shape& _shape) const {
  if (_shape.IsEmpty() || _shape.GetPartSize(0) < 1) return nullptr;
  const double t = FTolerance;
  TGIS_Point p1 = _shape.GetPoint(0, 0);
  TGIS_Point p2 = _shape.GetPartSize(0) > 1 ? _shape.GetPoint(0, 1) : p1;
  if (GisPointDistance(p1, p2) <= 1.5 * t) {
    p1 = {p1.X - 0.75 * t, p1.Y - 0.75 * t};
    p2 = {p1.X - 0.75 * t, p1.Y + 0.75 * t};
  }
  const TGIS_Point p3{p2.X + 1.5 * t, p2.Y};
  const TGIS_Point p4{p1.X + 1.5 * t, p1.Y};
  auto polygon = std::make_unique<TGIS_ShapePolygon>();
  polygon->AddPart();
  for (const TGIS_Point& ptg : {p1, p2, p3, p4}) polygon->AddPoint(ptg);
  return polygon;
}

std::unique_ptr<TGIS_ShapeArc> TGIS_Topology::MakeTinyArc(const TGIS_Shape& _shape) const {
  if (_shape.IsEmpty() || _shape.GetPartSize(0) < 1) return nullptr;
  const TGIS_Point start = _shape.GetPoint(0, 0);
  auto arc = std::make_unique<TGIS_ShapeArc>();
  arc->AddPart();
  arc->AddPoint(start);
  arc->AddPoint({start.X + 1.5 * FTolerance, start.Y + 1.5 * FTolerance});
  return arc;
}

bool TGIS_Topology::MaskFirstRow(std::string& _pattern) { return MaskCells(_pattern, {0, 1, 2}); }

bool TGIS_Topology::MaskFirstColumn(std::string& _pattern) {
  return MaskCells(_pattern, {0, 3, 6});
}

void TGIS_Topology::ReportProgress(int _local) {
  if (!busyUsed) return;
  AskBusy(inProgress + _local, fullProgress);
}

void TGIS_Topology::AskBusy(int _pos, int _end) {
  if (!FOnBusy) return;
  FOnBusy(this, _pos, _end, doBreak);
  if (doBreak) abortReason = gisTopologyAbortUser;
}
