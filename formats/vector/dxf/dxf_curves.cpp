#include "formats/vector/dxf/dxf_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/vector/cad_bspline.h"
#include "formats/vector/cad_bulge.h"

namespace dxf {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTiny = 1e-15;
// Samples of a full turn for elliptic arcs.
constexpr double kSamplesPerTurn = 90;
constexpr int kMinArcSamples = 6;
constexpr int kMaxArcSamples = 256;
constexpr int kCirclePoints = 45;

// Rounds halves to even (the rounding mode in force by default).
double RoundEven(double _v) { return std::nearbyint(_v); }

}  // namespace

bool AddBulgeArc(const TGIS_Point3D& _p, const TGIS_Point3D& _q, const Matrix& _transform,
                 std::vector<TGIS_Point3D>& _out) {
  cad::BulgeArc arc;
  switch (cad::CalculateBulge(_p, _q, _p.M, arc)) {
    case cad::BulgeSegment::Unusable:
      return false;
    case cad::BulgeSegment::Straight:
      _out.push_back(_transform.Apply(_p));
      _out.push_back(_transform.Apply(_q));
      return true;
    case cad::BulgeSegment::Arc:
      break;
  }
  // No flatness test on the radius: one in drawing units would draw every half circle of a
  // radius below one unit as its chord.
  const std::size_t first = _out.size();
  cad::SampleBulgeArc(arc, _out);
  for (std::size_t i = first; i < _out.size(); ++i) _out[i] = _transform.Apply(_out[i]);
  return true;
}

void AddEllipseArc(const TGIS_Point3D& _center, double _a, double _b, double _start, double _sweep,
                   const Matrix& _transform, std::vector<TGIS_Point3D>& _out) {
  const auto at = [&](double _phi) {
    return _transform.Apply(
        {_center.X + _a * std::cos(_phi), _center.Y + _b * std::sin(_phi), _center.Z, 0});
  };
  const double e = std::max(static_cast<double>(kMinArcSamples), _a / 2);
  const double f = kPi / (2 * e);
  if (!(f <= _sweep + kTiny)) {
    _out.push_back(at(_start));
    _out.push_back(at(_start + _sweep));
    return;
  }
  double v = std::fmod(_sweep, kTwoPi);
  if (v <= 0) v = kTwoPi;
  const double turn = RoundEven(v / kTwoPi * kSamplesPerTurn);
  const double step = std::floor((_sweep + kTiny) / f);
  double count = std::min(turn, step);
  if (!(count > 0)) count = kMinArcSamples;
  if (count > kMaxArcSamples) count = kMaxArcSamples;
  const int samples = static_cast<int>(count);
  const double first = _start + (_sweep - (samples - 1) * f) / 2;
  _out.push_back(at(_start));
  for (int k = 0; k < samples; ++k) {
    _out.push_back(at(first + k * f));
  }
  _out.push_back(at(_start + _sweep));
}

void AddCircle(const TGIS_Point3D& _center, double _radius, const Matrix& _transform,
               std::vector<TGIS_Point3D>& _out) {
  for (int k = 0; k < kCirclePoints; ++k) {
    const double psi = (90.0 + k * (360.0 / (kCirclePoints - 1))) * kPi / 180;
    _out.push_back(_transform.Apply({_center.X + _radius * std::sin(psi),
                                     _center.Y - _radius * std::cos(psi), _center.Z, 0}));
  }
}

void SampleSpline(const std::vector<TGIS_Point3D>& _points, int _n,
                  std::vector<TGIS_Point3D>& _out) {
  cad::SampleUniformBSpline(_points, _n, _n, _out);
}

}  // namespace dxf
