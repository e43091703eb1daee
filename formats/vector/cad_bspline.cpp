#include "formats/vector/cad_bspline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "formats/vector/cad_arc.h"

namespace cad {

namespace {

// The most samples one curve is drawn in; a curve of more spans gets fewer samples a span.
constexpr std::size_t kMostSamples = 1 << 18;
constexpr int kMostDegree = 32;
// A piece of a span is halved while its middle strays more than this fraction of the control
// points' extent from its chord, at most kMostHalvings times.
constexpr double kFlatness = 1e-4;
constexpr int kMostHalvings = 6;

struct Homogeneous {
  double X = 0, Y = 0, Z = 0, W = 0;
};

// The distance of `_p` from the segment from `_a` to `_b`.
double DistanceToSegment(const TGIS_Point3D& _p, const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  const double dx = _b.X - _a.X, dy = _b.Y - _a.Y, dz = _b.Z - _a.Z;
  const double length2 = dx * dx + dy * dy + dz * dz;
  double t =
      length2 > 0 ? ((_p.X - _a.X) * dx + (_p.Y - _a.Y) * dy + (_p.Z - _a.Z) * dz) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double x = _a.X + t * dx - _p.X, y = _a.Y + t * dy - _p.Y, z = _a.Z + t * dz - _p.Z;
  return std::sqrt(x * x + y * y + z * z);
}

// The curve's knots when the file's are usable, else a clamped uniform vector.
std::vector<double> UsableKnots(const BSpline& _curve, int _degree) {
  const std::size_t n = _curve.Controls.size();
  const std::size_t count = n + static_cast<std::size_t>(_degree) + 1;
  const std::vector<double>& k = _curve.Knots;
  bool usable = k.size() == count;
  for (std::size_t i = 0; usable && i < k.size(); ++i)
    usable = std::isfinite(k[i]) && (i == 0 || k[i] >= k[i - 1]);
  // The curve needs a span of some length between its first and last defining knots.
  if (usable) usable = k[n] > k[static_cast<std::size_t>(_degree)];
  if (usable) return k;
  std::vector<double> knots(count);
  const auto p = static_cast<std::size_t>(_degree);
  for (std::size_t i = 0; i < count; ++i) knots[i] = static_cast<double>(std::clamp(i, p, n) - p);
  return knots;
}

// The point of parameter `_t` on the polynomial piece of span `_span` (knots[_span] .. knots[_span
// + 1]), by de Boor's algorithm on the weighted control points.
TGIS_Point3D PointOfSpan(const std::vector<Homogeneous>& _controls,
                         const std::vector<double>& _knots, int _degree, std::size_t _span,
                         double _t) {
  std::array<Homogeneous, kMostDegree + 1> d;
  const auto p = static_cast<std::size_t>(_degree);
  for (std::size_t j = 0; j <= p; ++j) d[j] = _controls[_span - p + j];
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const double left = _knots[j + _span - p];
      const double width = _knots[j + 1 + _span - r] - left;
      const double alpha = width > 0 ? (_t - left) / width : 0;
      d[j] = {(1 - alpha) * d[j - 1].X + alpha * d[j].X, (1 - alpha) * d[j - 1].Y + alpha * d[j].Y,
              (1 - alpha) * d[j - 1].Z + alpha * d[j].Z, (1 - alpha) * d[j - 1].W + alpha * d[j].W};
    }
  }
  const Homogeneous& h = d[p];
  if (h.W == 0) return {h.X, h.Y, h.Z, 0};
  return {h.X / h.W, h.Y / h.W, h.Z / h.W, 0};
}

// Appends the points strictly between the parameters t0 and t1 (points p0 and p1) that keep the
// polyline within `_tolerance` of the curve: the middle point, and the points of each half,
// while the middle point strays from the chord and halvings remain.
template <typename At>
void AddFlattened(const At& _at, double _t0, const TGIS_Point3D& _p0, double _t1,
                  const TGIS_Point3D& _p1, double _tolerance, int _halvings,
                  std::vector<TGIS_Point3D>& _out) {
  if (_halvings <= 0) return;
  const double tm = (_t0 + _t1) / 2;
  const TGIS_Point3D pm = _at(tm);
  if (!(DistanceToSegment(pm, _p0, _p1) > _tolerance)) return;
  AddFlattened(_at, _t0, _p0, tm, pm, _tolerance, _halvings - 1, _out);
  _out.push_back(pm);
  AddFlattened(_at, tm, pm, _t1, _p1, _tolerance, _halvings - 1, _out);
}

// The values of the degree + 1 basis functions that are not zero at `_t` in span `_span`
// (the basis functions _span - degree .. _span), Cox-de Boor in the triangular form.
std::array<double, 4> CubicBasis(const std::vector<double>& _knots, std::size_t _span, double _t) {
  std::array<double, 4> n{1, 0, 0, 0};
  std::array<double, 4> left{}, right{};
  for (std::size_t j = 1; j <= 3; ++j) {
    left[j] = _t - _knots[_span + 1 - j];
    right[j] = _knots[_span + j] - _t;
    double saved = 0;
    for (std::size_t r = 0; r < j; ++r) {
      const double width = right[r + 1] + left[j - r];
      const double temp = width != 0 ? n[r] / width : 0;
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
  return n;
}

TGIS_Point3D Minus(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return {_a.X - _b.X, _a.Y - _b.Y, _a.Z - _b.Z, 0};
}

TGIS_Point3D Blend(const TGIS_Point3D& _a, const TGIS_Point3D& _b, double _wa, double _wb) {
  return {_a.X * _wa + _b.X * _wb, _a.Y * _wa + _b.Y * _wb, _a.Z * _wa + _b.Z * _wb, 0};
}

double CrossLength(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return VectorLength({_a.Y * _b.Z - _a.Z * _b.Y, _a.Z * _b.X - _a.X * _b.Z,
                       _a.X * _b.Y - _a.Y * _b.X, 0});
}

bool Usable(double _length) { return _length > 0 && std::isfinite(_length); }

// Akima's five-point tangent at the end whose chords, from that end inwards, are `_q1` and
// `_q2` (`_q2` absent for a single chord: the chord's own direction). Two chords are imagined
// beyond the end, continuing the change from the second chord to the first; the tangent leans
// towards the side that bends less. Where neither side bends, both count alike. The formula is
// symmetric: the same call gives the tangent at either end in the curve's direction.
TGIS_Point3D FivePointEndTangent(const TGIS_Point3D& _q1, const TGIS_Point3D* _q2) {
  if (!_q2) return _q1;
  const TGIS_Point3D q0 = Blend(_q1, *_q2, 2, -1);
  const TGIS_Point3D qm = Blend(q0, _q1, 2, -1);
  const double before = CrossLength(qm, q0), after = CrossLength(_q1, *_q2);
  const double alpha = before + after > 0 ? before / (before + after) : 0.5;
  return Blend(q0, _q1, 1 - alpha, alpha);
}

// Solves the banded system (each row's entries within kBand columns of its diagonal) by
// elimination without pivoting, which the collocation systems of splines allow. False on a
// vanishing pivot.
constexpr std::size_t kBand = 3;
constexpr std::size_t kWidth = 2 * kBand + 1;

bool SolveBanded(std::vector<std::array<double, kWidth>>& _rows, std::vector<TGIS_Point3D>& _rhs) {
  const std::size_t n = _rows.size();
  const auto at = [&](std::size_t _r, std::size_t _c) -> double& {
    return _rows[_r][_c + kBand - _r];
  };
  for (std::size_t r = 0; r < n; ++r) {
    const double pivot = at(r, r);
    if (!(std::fabs(pivot) > 1e-300)) return false;
    for (std::size_t below = r + 1; below < n && below <= r + kBand; ++below) {
      const double factor = at(below, r) / pivot;
      if (factor == 0) continue;
      for (std::size_t c = r; c < n && c <= r + kBand; ++c) at(below, c) -= factor * at(r, c);
      _rhs[below] = {_rhs[below].X - factor * _rhs[r].X, _rhs[below].Y - factor * _rhs[r].Y,
                     _rhs[below].Z - factor * _rhs[r].Z, 0};
    }
  }
  for (std::size_t r = n; r-- > 0;) {
    TGIS_Point3D v = _rhs[r];
    for (std::size_t c = r + 1; c < n && c <= r + kBand; ++c)
      v = {v.X - at(r, c) * _rhs[c].X, v.Y - at(r, c) * _rhs[c].Y, v.Z - at(r, c) * _rhs[c].Z, 0};
    const double pivot = at(r, r);
    _rhs[r] = {v.X / pivot, v.Y / pivot, v.Z / pivot, 0};
    if (!std::isfinite(_rhs[r].X) || !std::isfinite(_rhs[r].Y) || !std::isfinite(_rhs[r].Z))
      return false;
  }
  return true;
}

}  // namespace

void SampleBSpline(const BSpline& _curve, std::vector<TGIS_Point3D>& _out) {
  const std::size_t n = _curve.Controls.size();
  if (n == 0) return;
  if (n == 1) {
    _out.push_back({_curve.Controls[0].X, _curve.Controls[0].Y, _curve.Controls[0].Z, 0});
    return;
  }
  const int degree = std::clamp(_curve.Degree, 1, std::min(kMostDegree, static_cast<int>(n) - 1));
  const std::vector<double> knots = UsableKnots(_curve, degree);
  const bool weighted = _curve.Weights.size() == n;
  std::vector<Homogeneous> controls(n);
  double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (std::size_t i = 0; i < n; ++i) {
    const double w = weighted ? _curve.Weights[i] : 1.0;
    const TGIS_Point3D& c = _curve.Controls[i];
    controls[i] = {c.X * w, c.Y * w, c.Z * w, w};
    const double xyz[3] = {c.X, c.Y, c.Z};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], xyz[k]);
      high[k] = std::max(high[k], xyz[k]);
    }
  }
  const double tolerance =
      kFlatness * std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  const auto p = static_cast<std::size_t>(degree);
  const std::size_t spans = n - p;
  const std::size_t perSpan =
      std::clamp<std::size_t>(kMostSamples / spans, 1, static_cast<std::size_t>(kSamplesPerSpan));
  const int depth = spans * perSpan * (1u << kMostHalvings) <= kMostSamples ? kMostHalvings : 0;
  std::size_t last = p;
  for (std::size_t span = p; span < n; ++span) {
    const double a = knots[span], b = knots[span + 1];
    if (!(b > a)) continue;
    last = span;
    const auto at = [&](double _t) { return PointOfSpan(controls, knots, degree, span, _t); };
    double t0 = a;
    TGIS_Point3D p0 = at(a);
    for (std::size_t j = 1; j <= perSpan; ++j) {
      const double t1 =
          j == perSpan ? b : a + (b - a) * static_cast<double>(j) / static_cast<double>(perSpan);
      const TGIS_Point3D p1 = at(t1);
      _out.push_back(p0);
      AddFlattened(at, t0, p0, t1, p1, tolerance, depth, _out);
      t0 = t1;
      p0 = p1;
    }
  }
  _out.push_back(PointOfSpan(controls, knots, degree, last, knots[last + 1]));
}

BSpline FitPointSpline(std::span<const TGIS_Point3D> _fit, const TGIS_Point3D& _startTangent,
                       const TGIS_Point3D& _endTangent) {
  std::vector<TGIS_Point3D> fit;
  for (const TGIS_Point3D& p : _fit)
    if (fit.empty() || VectorLength(Minus(p, fit.back())) > 0) fit.push_back({p.X, p.Y, p.Z, 0});
  if (fit.size() < 2) return {};
  // Chord-length parameters.
  std::vector<double> t(fit.size(), 0.0);
  for (std::size_t i = 1; i < fit.size(); ++i)
    t[i] = t[i - 1] + VectorLength(Minus(fit[i], fit[i - 1]));
  const double total = t.back();
  if (!(total > 0) || !std::isfinite(total)) return {};
  for (double& v : t) v /= total;
  t.back() = 1;

  // Two control points more than fit points: the end conditions are the two extra equations.
  const std::size_t n = fit.size() + 2;
  BSpline curve;
  curve.Degree = 3;
  curve.Knots.assign(4, 0.0);
  curve.Knots.insert(curve.Knots.end(), t.begin() + 1, t.end() - 1);
  curve.Knots.insert(curve.Knots.end(), 4, 1.0);
  const std::vector<double>& k = curve.Knots;

  std::vector<std::array<double, kWidth>> rows(n, std::array<double, kWidth>{});
  std::vector<TGIS_Point3D> rhs(n);
  const auto set = [&](std::size_t _r, std::size_t _c, double _v) {
    rows[_r][_c + kBand - _r] = _v;
  };
  set(0, 0, 1);
  rhs[0] = fit.front();
  set(n - 1, n - 1, 1);
  rhs[n - 1] = fit.back();
  for (std::size_t j = 1; j + 1 < fit.size(); ++j) {
    const std::size_t span = j + 3;
    const std::array<double, 4> basis = CubicBasis(k, span, t[j]);
    for (std::size_t c = 0; c < 4; ++c) set(j + 1, span - 3 + c, basis[c]);
    rhs[j + 1] = fit[j];
  }
  // The end conditions: C'(end) = the tangent scaled to the polyline's length, or C''(end) = 0
  // where no tangent can be had.
  const double k4 = k[4], k5 = k[5];
  const double e1 = 1 - k[n - 1], e2 = 1 - k[n - 2];
  // A tangent not given is estimated, as drawing programs do.
  TGIS_Point3D startTangent = _startTangent, endTangent = _endTangent;
  const std::size_t m = fit.size();
  if (!Usable(VectorLength(startTangent))) {
    const TGIS_Point3D first = Minus(fit[1], fit[0]);
    const TGIS_Point3D second = m > 2 ? Minus(fit[2], fit[1]) : first;
    startTangent = FivePointEndTangent(first, m > 2 ? &second : nullptr);
  }
  if (!Usable(VectorLength(endTangent))) {
    const TGIS_Point3D last = Minus(fit[m - 1], fit[m - 2]);
    const TGIS_Point3D beforeLast = m > 2 ? Minus(fit[m - 2], fit[m - 3]) : last;
    endTangent = FivePointEndTangent(last, m > 2 ? &beforeLast : nullptr);
  }
  const double startLength = VectorLength(startTangent), endLength = VectorLength(endTangent);
  if (Usable(startLength)) {
    set(1, 0, -3 / k4);
    set(1, 1, 3 / k4);
    const double s = total / startLength;
    rhs[1] = {startTangent.X * s, startTangent.Y * s, startTangent.Z * s, 0};
  } else {
    set(1, 0, 1 / k4);
    set(1, 1, -(1 / k4 + 1 / k5));
    set(1, 2, 1 / k5);
  }
  if (Usable(endLength)) {
    set(n - 2, n - 2, -3 / e1);
    set(n - 2, n - 1, 3 / e1);
    const double s = total / endLength;
    rhs[n - 2] = {endTangent.X * s, endTangent.Y * s, endTangent.Z * s, 0};
  } else {
    set(n - 2, n - 3, 1 / e2);
    set(n - 2, n - 2, -(1 / e1 + 1 / e2));
    set(n - 2, n - 1, 1 / e1);
  }
  if (!SolveBanded(rows, rhs)) return {};
  curve.Controls = std::move(rhs);
  return curve;
}

void SampleUniformBSpline(std::span<const TGIS_Point3D> _points, int _segments,
                          std::vector<TGIS_Point3D>& _out) {
  if (_segments <= 0) return;
  const std::size_t m = _points.size();
  if (m <= 1) {
    _out.insert(_out.end(), static_cast<std::size_t>(_segments) + 1, TGIS_Point3D{});
    return;
  }
  // The uniform cubic spline over the lengthened polygon C0 .. Cm+1 with the knots 0, 1, ...;
  // its parameters 3 .. m + 2 run from the first point to the last.
  std::vector<Homogeneous> controls(m + 2);
  for (std::size_t i = 0; i < m; ++i)
    controls[i + 1] = {_points[i].X, _points[i].Y, _points[i].Z, 1};
  const auto reflect = [](const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
    return Homogeneous{2 * _a.X - _b.X, 2 * _a.Y - _b.Y, 2 * _a.Z - _b.Z, 1};
  };
  controls.front() = reflect(_points[0], _points[1]);
  controls.back() = reflect(_points[m - 1], _points[m - 2]);
  std::vector<double> knots(m + 6);
  for (std::size_t i = 0; i < knots.size(); ++i) knots[i] = static_cast<double>(i);
  for (int i = 0; i <= _segments; ++i) {
    const double u = 3 + static_cast<double>(m - 1) * i / _segments;
    const std::size_t span = std::min(static_cast<std::size_t>(u), m + 1);
    _out.push_back(PointOfSpan(controls, knots, 3, span, u));
  }
}

}  // namespace cad
