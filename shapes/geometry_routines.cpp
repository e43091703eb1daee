#include "shapes/geometry_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/orientation.h"
#include "shapes/crossing_point.h"
#include "shapes/shape.h"

double GisRoundMeasure(double _value) {
  if (_value < 0.1) return _value;
  int decimals = 0;
  if (_value < 1) decimals = 5;
  else if (_value < 10) decimals = 4;
  else if (_value < 100) decimals = 3;
  else if (_value < 1000) decimals = 2;
  else if (_value < 10000) decimals = 1;
  const double scale = std::pow(10.0, decimals);
  // nearbyint under the default rounding mode rounds halves to even.
  return std::nearbyint(_value * scale) / scale;
}

bool GisIsPointInsidePolygon(const TGIS_Point& _ptg, const TGIS_Shape* _shape) {
  return GisIsPointInsidePolygonPart(_ptg, _shape, -1);
}

bool GisIsPointInsidePolygonPart(const TGIS_Point& _ptg, const TGIS_Shape* _shape, int _part) {
  if (!_shape || (_shape->ShapeType() != gisShapeTypePolygon &&
                  _shape->ShapeType() != gisShapeTypeMultiPatch))
    return false;
  const TGIS_Extent box = _shape->Extent();
  if (box.XMin == box.XMax && box.YMin == box.YMax)
    return _ptg.X == box.XMax && _ptg.Y == box.YMax;
  const int parts = _shape->GetNumParts();
  if (_part >= parts) return false;
  const int first = _part < 0 ? 0 : _part;
  const int last = _part < 0 ? parts - 1 : _part;
  bool inside = false;
  for (int part = first; part <= last; ++part) {
    const auto size = static_cast<std::size_t>(std::max(_shape->GetPartSize(part), 0));
    const int crossings = foundation::RingCrossingsEast(_ptg, size, [&](std::size_t _pos) {
      return _shape->GetPoint(part, static_cast<int>(_pos));
    });
    if (crossings % 2) inside = !inside;
  }
  return inside;
}

namespace {

// The parameter along `_a` where the lines through both segments cross; false when they are
// parallel.
bool CrossingParameterOfLines(const TGIS_Line& _a, const TGIS_Line& _b, double& _r) {
  const double d = (_a.X2 - _a.X1) * (_b.Y2 - _b.Y1) - (_a.Y2 - _a.Y1) * (_b.X2 - _b.X1);
  if (d == 0) return false;
  _r = ((_a.Y1 - _b.Y1) * (_b.X2 - _b.X1) - (_a.X1 - _b.X1) * (_b.Y2 - _b.Y1)) / d;
  return std::isfinite(_r);
}

// The parameters along both segments of their crossing; false when they are parallel or a
// parameter lies outside [0, 1].
bool CrossingParameters(const TGIS_Line& _a, const TGIS_Line& _b, double& _r) {
  double s;
  return CrossingParameterOfLines(_a, _b, _r) && _r >= 0 && _r <= 1 &&
         CrossingParameterOfLines(_b, _a, s) && s >= 0 && s <= 1;
}

// How far the pieces' own crossing may lie from the whole segments' through rounding alone: each
// cut end is off its whole segment by up to a unit in the last place, and at an angle whose sine
// is s between the pieces that moves their crossing by the offset / s. Beyond it an end was moved.
double PieceCrossingSpread(const TGIS_Line& _a, const TGIS_Line& _b) {
  const double ax = _a.X2 - _a.X1, ay = _a.Y2 - _a.Y1;
  const double bx = _b.X2 - _b.X1, by = _b.Y2 - _b.Y1;
  const double sine = std::fabs(ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
  const double size = std::max({std::fabs(_a.X1), std::fabs(_a.Y1), std::fabs(_a.X2),
                                std::fabs(_a.Y2), std::fabs(_b.X1), std::fabs(_b.Y1),
                                std::fabs(_b.X2), std::fabs(_b.Y2)});
  return 4 * std::numeric_limits<double>::epsilon() * size / sine;
}

}  // namespace

bool GisSegmentsIntersect(const TGIS_Line& _a, const TGIS_Line& _b) {
  double r;
  return CrossingParameters(_a, _b, r);
}

bool GisSegmentIntersection(const TGIS_Line& _a, const TGIS_Line& _b, TGIS_Point& _point) {
  double r;
  if (!CrossingParameters(_a, _b, r)) return false;
  _point = shapes::NearestCrossingPoint(_a, _b, r);
  return true;
}

bool GisPieceIntersection(const TGIS_Line& _a, const TGIS_Line& _wholeA, const TGIS_Line& _b,
                          const TGIS_Line& _wholeB, double _reach, TGIS_Point& _point) {
  double r;
  if (!CrossingParameters(_a, _b, r)) return false;
  // Near enough to tell whether the whole segments' crossing is within reach.
  const TGIS_Point piece{_a.X1 + r * (_a.X2 - _a.X1), _a.Y1 + r * (_a.Y2 - _a.Y1)};
  // The whole segments' crossing is sought where their lines cross, not only where rounded
  // parameters put it within both: where one ends exactly on the other (a corner on an edge) the
  // parameter may round a hair past its end, and the pieces' crossing, a rounded cut end divided
  // by a shallow angle away, would put a second node beside the corner.
  double rWhole;
  if (CrossingParameterOfLines(_wholeA, _wholeB, rWhole)) {
    TGIS_Point whole = shapes::NearestCrossingPoint(_wholeA, _wholeB, rWhole);
    const auto place = [](double& _value, double _a1, double _a2, double _b1, double _b2) {
      const double low = std::max(std::min(_a1, _a2), std::min(_b1, _b2));
      const double high = std::min(std::max(_a1, _a2), std::max(_b1, _b2));
      if (low <= high) _value = std::clamp(_value, low, high);
    };
    place(whole.X, _a.X1, _a.X2, _b.X1, _b.X2);
    place(whole.Y, _a.Y1, _a.Y2, _b.Y1, _b.Y2);
    if (GisPointDistance(whole, piece) <= std::max(_reach, PieceCrossingSpread(_a, _b))) {
      _point = whole;
      return true;
    }
  }
  _point = shapes::NearestCrossingPoint(_a, _b, r);
  return true;
}
