/*
 * Holds a list of control points and fits two polynomials to the active ones, one from source to
 * destination and one back. Prepare runs SolveDirection for each direction, then measures the
 * forward misfit with Evaluate, which Transform and Untransform also use. Each edit of a point
 * clears bPrepared, and until Prepare succeeds again the transforms return their input unchanged.
 * Outcomes are reported through FError rather than raised; only a bad point index raises.
 */
#include "formats/raster/transform_gcp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/value_lists.h"

TGIS_TransformGCP::TGIS_TransformGCP() = default;

int32_t TGIS_TransformGCP::PointsCount() const { return static_cast<int32_t>(lstGCPPoints.size()); }

T_pointGCP& TGIS_TransformGCP::At(int32_t _index) {
  if (_index < 0 || _index >= PointsCount()) foundation::RaiseListIndexError(_index);
  return lstGCPPoints[static_cast<size_t>(_index)];
}

const T_pointGCP& TGIS_TransformGCP::At(int32_t _index) const {
  if (_index < 0 || _index >= PointsCount()) foundation::RaiseListIndexError(_index);
  return lstGCPPoints[static_cast<size_t>(_index)];
}

void TGIS_TransformGCP::Changed() {
  // The old coefficients stay in memory, and this flag alone keeps them from being used with
  // points they no longer fit.
  bPrepared = false;
  bModified = true;
}

TGIS_Point TGIS_TransformGCP::PointsSrc(int32_t _index) const { return At(_index).Src; }
TGIS_Point TGIS_TransformGCP::PointsDst(int32_t _index) const { return At(_index).Dst; }
bool TGIS_TransformGCP::PointsActive(int32_t _index) const { return At(_index).Active; }
int32_t TGIS_TransformGCP::PointsUid(int32_t _index) const { return At(_index).Uid; }

void TGIS_TransformGCP::SetPointsSrc(int32_t _index, const TGIS_Point& _value) {
  // A bad index raises here, before Changed, so the transform keeps its prepared and saved state.
  At(_index).Src = _value;
  Changed();
}

void TGIS_TransformGCP::SetPointsDst(int32_t _index, const TGIS_Point& _value) {
  At(_index).Dst = _value;
  Changed();
}

void TGIS_TransformGCP::SetPointsActive(int32_t _index, bool _value) {
  At(_index).Active = _value;
  Changed();
}

void TGIS_TransformGCP::SetPointsUid(int32_t _index, int32_t _value) {
  At(_index).Uid = _value;
  Changed();
}

void TGIS_TransformGCP::Clear() {
  lstGCPPoints.clear();
  bPrepared = false;
}

void TGIS_TransformGCP::AddPoint(const TGIS_Point& _src, const TGIS_Point& _dst, int32_t _uid,
                                 bool _active) {
  lstGCPPoints.push_back({_src, _dst, _uid, _active});
  Changed();
}

namespace {

// The RMS left by a failed Prepare: near the largest double, so that it cannot pass for a good
// fit.
constexpr double kNoRMS = 1.7e308;

// A full polynomial of degree d in two variables has (d + 1)(d + 2) / 2 terms, 6 for the second
// order. It is also the least number of active points a fit needs.
int TermCount(TGIS_PolynomialOrder _order) {
  switch (_order) {
    case gisPolynomialOrderFirst:
      return 3;
    case gisPolynomialOrderSecond:
      return 6;
    case gisPolynomialOrderThird:
      return 10;
  }
  return 3;
}

// The terms 1, x, y, x², x·y, y², x³, x²·y, x·y², y³; the first `n` are used.
std::array<double, 10> Terms(const TGIS_Point& _p) {
  const double x = _p.X;
  const double y = _p.Y;
  return {1, x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y};
}

}  // namespace

// The input is shifted and scaled exactly as SolveDirection did for the fit, or the coefficients
// would not apply. The term count comes from orderVal, which must still be the order `_c` was
// solved for.
TGIS_Point TGIS_TransformPolynomial::Evaluate(const Coefficients& _c,
                                              const TGIS_Point& _ptg) const {
  const int n = TermCount(orderVal);
  const std::array<double, 10> t = Terms({(_ptg.X - _c.inCentre.X) / _c.inScale,
                                          (_ptg.Y - _c.inCentre.Y) / _c.inScale});
  TGIS_Point result{0, 0};
  for (int k = 0; k < n; ++k) {
    result.X += _c.terms[k].first * t[k];
    result.Y += _c.terms[k].second * t[k];
  }
  return {_c.outCentre.X + result.X, _c.outCentre.Y + result.Y};
}

bool TGIS_TransformPolynomial::SolveDirection(bool _forward, Coefficients& _result) {
  const int n = TermCount(orderVal);
  std::vector<const T_pointGCP*> active;
  for (const T_pointGCP& p : lstGCPPoints)
    if (p.Active) active.push_back(&p);
  const size_t m = active.size();
  if (m < static_cast<size_t>(n)) {
    FError = GIS_TRANSFORM_TOO_FEW_POINTS;
    return false;
  }
  const auto inputOf = [&](const T_pointGCP& p) { return _forward ? p.Src : p.Dst; };
  const auto outputOf = [&](const T_pointGCP& p) { return _forward ? p.Dst : p.Src; };
  // The centres below are summed in place, so values from an earlier fit must go first.
  _result = {};
  for (const T_pointGCP* p : active) {
    _result.inCentre.X += inputOf(*p).X / static_cast<double>(m);
    _result.inCentre.Y += inputOf(*p).Y / static_cast<double>(m);
    _result.outCentre.X += outputOf(*p).X / static_cast<double>(m);
    _result.outCentre.Y += outputOf(*p).Y / static_cast<double>(m);
  }
  // One scale serves both axes and brings the inputs into -1..1, where cubes stay small too. X
  // values 500000 and 500200 have the mean 500100; if Y reaches no further, the scale is 100 and
  // they become -1 and 1.
  double reach = 0;
  for (const T_pointGCP* p : active)
    reach = std::max({reach, std::abs(inputOf(*p).X - _result.inCentre.X),
                      std::abs(inputOf(*p).Y - _result.inCentre.Y)});
  // Points all in one place leave nothing to scale: the system is singular anyway.
  _result.inScale = reach > 0 ? reach : 1;
  const auto termsOf = [&](const T_pointGCP& p) {
    const TGIS_Point q = inputOf(p);
    return Terms({(q.X - _result.inCentre.X) / _result.inScale,
                  (q.Y - _result.inCentre.Y) / _result.inScale});
  };
  // The least-squares fit by Householder's reflections of the terms, not by the normal
  // equations: those square the fit's condition, which at the third order costs about six
  // digits away from the points. Long double keeps the few digits the condition still costs.
  std::vector<std::array<long double, 10>> a(m);
  std::vector<long double> bx(m);
  std::vector<long double> by(m);
  // Squared column lengths before any reflection, the measure for the dependence test below.
  std::array<long double, 10> columnNorm{};
  for (size_t i = 0; i < m; ++i) {
    const std::array<double, 10> t = termsOf(*active[i]);
    for (int k = 0; k < n; ++k) {
      a[i][k] = t[k];
      columnNorm[k] += a[i][k] * a[i][k];
    }
    bx[i] = static_cast<long double>(outputOf(*active[i]).X) - _result.outCentre.X;
    by[i] = static_cast<long double>(outputOf(*active[i]).Y) - _result.outCentre.Y;
  }
  // A term left with less than this part of its length once the terms before it are taken
  // out depends on them: the points cannot tell the polynomial's coefficients apart.
  constexpr long double kDependent = 1e-15L;
  std::vector<long double> v(m);
  for (int k = 0; k < n; ++k) {
    long double norm = 0;
    // Rows above k are finished, so what is left from row k down is the part of this term that the
    // earlier terms cannot express.
    for (size_t i = k; i < m; ++i) norm += a[i][k] * a[i][k];
    norm = std::sqrt(norm);
    // For points on the line y = x the third column repeats the second, and only rounding remains
    // of it here. Passing this test also keeps `length` and the later divisor a[k][k] from being
    // zero.
    if (norm <= kDependent * std::sqrt(columnNorm[k])) {
      FError = GIS_TRANSFORM_SINGULAR;
      return false;
    }
    // The sign opposite to a[k][k] makes the subtraction below add magnitudes instead of
    // cancelling digits: for 3 and a norm of 5, v[k] is 8 rather than -2.
    const long double alpha = a[k][k] > 0 ? -norm : norm;
    long double length = 0;
    for (size_t i = k; i < m; ++i) {
      v[i] = a[i][k] - (i == static_cast<size_t>(k) ? alpha : 0);
      length += v[i] * v[i];
    }
    // Subtracts twice the entry's projection on v. Column k turns into alpha at row k and zeros
    // below it, up to rounding; v is a copy because that column is itself rewritten.
    const auto reflect = [&](auto&& entry) {
      long double along = 0;
      for (size_t i = k; i < m; ++i) along += v[i] * entry(i);
      const long double f = 2 * along / length;
      for (size_t i = k; i < m; ++i) entry(i) -= f * v[i];
    };
    for (int j = k; j < n; ++j) reflect([&](size_t i) -> long double& { return a[i][j]; });
    // The targets take the same reflections as the terms. Reflections keep lengths, so the
    // least-squares solution stays the same.
    reflect([&](size_t i) -> long double& { return bx[i]; });
    reflect([&](size_t i) -> long double& { return by[i]; });
  }
  std::array<long double, 10> cx{};
  std::array<long double, 10> cy{};
  // Back substitution from the last term up, as row k involves only the terms from k on. Rows from
  // n down hold the misfit no coefficient can remove and are not read.
  for (int k = n - 1; k >= 0; --k) {
    long double sx = bx[k];
    long double sy = by[k];
    for (int j = k + 1; j < n; ++j) {
      sx -= a[k][j] * cx[j];
      sy -= a[k][j] * cy[j];
    }
    cx[k] = sx / a[k][k];
    cy[k] = sy / a[k][k];
  }
  for (int k = 0; k < n; ++k)
    _result.terms[k] = {static_cast<double>(cx[k]), static_cast<double>(cy[k])};
  return true;
}

bool TGIS_TransformPolynomial::Prepare(TGIS_PolynomialOrder _order) {
  FRMS = kNoRMS;
  bPrepared = true;
  // Set before solving, because SolveDirection and Evaluate take their term count from it.
  orderVal = _order;
  bModified = true;
  // Either direction can fail alone: sources may be well spread while their destinations lie on
  // one line, which makes only the reverse fit singular. FError keeps the code of the one that
  // failed.
  if (!SolveDirection(true, arFwd) || !SolveDirection(false, arRev)) {
    bPrepared = false;
    return false;
  }
  size_t m = 0;
  double sum = 0;
  for (const T_pointGCP& p : lstGCPPoints) {
    if (!p.Active) continue;
    ++m;
    const TGIS_Point q = Evaluate(arFwd, p.Src);
    sum += (q.X - p.Dst.X) * (q.X - p.Dst.X) + (q.Y - p.Dst.Y) * (q.Y - p.Dst.Y);
  }
  // With as many points as terms the curve passes through them, so rounding residue is reported as
  // 0. Otherwise four points with squared misfits summing to 4 give 1, in destination units.
  FRMS = m == static_cast<size_t>(TermCount(_order)) ? 0 : std::sqrt(sum / static_cast<double>(m));
  FError = GIS_TRANSFORM_OK;
  return true;
}

TGIS_Point TGIS_TransformPolynomial::Transform(const TGIS_Point& _ptg) {
  if (!bPrepared) {
    FError = GIS_TRANSFORM_NOT_PREPARED;
    return _ptg;
  }
  FError = GIS_TRANSFORM_OK;
  return Evaluate(arFwd, _ptg);
}

TGIS_Point TGIS_TransformPolynomial::Untransform(const TGIS_Point& _ptg) {
  if (!bPrepared) {
    FError = GIS_TRANSFORM_NOT_PREPARED;
    return _ptg;
  }
  FError = GIS_TRANSFORM_OK;
  return Evaluate(arRev, _ptg);
}

// Only X and Y are transformed; the point's other fields keep their values. An unprepared
// transform leaves X and Y as they were too.
void TGIS_TransformPolynomial::Transform3D_Ref(TGIS_Point3D& _ptg) {
  const TGIS_Point p = Transform(TGIS_Point{_ptg.X, _ptg.Y});
  _ptg.X = p.X;
  _ptg.Y = p.Y;
}

void TGIS_TransformPolynomial::Untransform3D_Ref(TGIS_Point3D& _ptg) {
  const TGIS_Point p = Untransform(TGIS_Point{_ptg.X, _ptg.Y});
  _ptg.X = p.X;
  _ptg.Y = p.Y;
}
