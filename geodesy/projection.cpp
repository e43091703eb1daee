#include "geodesy/projection.h"

#include <algorithm>
#include <complex>

#include "foundation/text_utils.h"
#include "geodesy/angle_constants.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/projections/near_unit_arc_sin.h"

namespace {

constexpr int kDefaultDatum = 6030;

// A latitude bound of an extent that stops 0.01 degree short of a pole (or reaches it) does so
// only to keep the published extent off the pole: the forward clamp reaches the pole itself, so
// a point at or next to it is projected where it lies, not up to a kilometre away. A bound past
// the pole (an extent drawn round a polar centre) stays, for the domain test to refuse beyond.
double ClampLatitudeBound(double _bound) {
  if (std::fabs(_bound) >= GIS_DEG_89_99 && std::fabs(_bound) <= kHalfPi)
    return std::copysign(kHalfPi, _bound);
  return _bound;
}

}  // namespace

TGIS_CSProjAbstract::TGIS_CSProjAbstract(int _epsg, std::string_view _wkt)
    : TGIS_CSAbstract(_epsg, _wkt) {
  FDatum = GisCSDatumList()->ByEPSG(kDefaultDatum);
  FEllipsoid = FDatum ? FDatum->Ellipsoid() : nullptr;
}

TGIS_CSProjAbstract::~TGIS_CSProjAbstract() = default;

void TGIS_CSProjAbstract::Project3D_Ref(TGIS_Point3D&) {}

void TGIS_CSProjAbstract::Unproject3D_Ref(TGIS_Point3D& _coords) {
  // Reached only by classes without an inverse formula.
  if (!FIsRevertible) Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
}

void TGIS_CSProjAbstract::Project3D_Array(std::span<TGIS_Point3D> _coords,
                                          std::span<int> _outcomes) {
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    if (_outcomes[i] != GIS_PROJ_ERROR_NONE) continue;
    Project3D_Ref(_coords[i]);
    _outcomes[i] = FError;
  }
  if (!_outcomes.empty()) FError = _outcomes.back();
}

void TGIS_CSProjAbstract::Unproject3D_Array(std::span<TGIS_Point3D> _coords,
                                            std::span<int> _outcomes) {
  for (std::size_t i = 0; i < _coords.size(); ++i) {
    if (_outcomes[i] != GIS_PROJ_ERROR_NONE) continue;
    Unproject3D_Ref(_coords[i]);
    _outcomes[i] = FError;
  }
  if (!_outcomes.empty()) FError = _outcomes.back();
}

TGIS_Point TGIS_CSProjAbstract::Project(const TGIS_Point& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { Project3D_Ref(p); });
}

TGIS_Point TGIS_CSProjAbstract::Unproject(const TGIS_Point& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { Unproject3D_Ref(p); });
}

TGIS_Point3D TGIS_CSProjAbstract::Project3D(const TGIS_Point3D& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { Project3D_Ref(p); });
}

TGIS_Point3D TGIS_CSProjAbstract::Unproject3D(const TGIS_Point3D& _coords) {
  return GisApplyToCopy(_coords, [this](TGIS_Point3D& p) { Unproject3D_Ref(p); });
}

void TGIS_CSProjAbstract::SetDatum(const TGIS_CSDatum* _datum) {
  FDatum = _datum;
  PrepareParams();
}

TGIS_CSProjParameters TGIS_CSProjAbstract::Parameters() const {
  TGIS_CSProjParameters r;
  for (int p = 0; p < GIS_PROJ_PARAMETER_COUNT; ++p) {
    const auto param = static_cast<TGIS_CSProjParameter>(p);
    if (FParametersSet.Contains(param)) r.Set(param, Parameter(param));
  }
  return r;
}

void TGIS_CSProjAbstract::SetParameters(const TGIS_CSProjParameters& _params) {
  for (int p = 0; p < GIS_PROJ_PARAMETER_COUNT; ++p) {
    const auto param = static_cast<TGIS_CSProjParameter>(p);
    if (FParametersSet.Contains(param)) FParameters.Set(param, _params.Get(param));
  }
  bParamsModified = true;
}

double TGIS_CSProjAbstract::Parameter(TGIS_CSProjParameter _p) const {
  if (!FParametersSet.Contains(_p)) return _p == gppZone ? 0 : TGIS_CSProjParameters::NaN;
  return FParameters.Get(_p);
}

void TGIS_CSProjAbstract::SetParameter(TGIS_CSProjParameter _p, double _value) {
  if (!FParametersSet.Contains(_p)) return;
  FParameters.Set(_p, _value);
  bParamsModified = true;
}

std::string TGIS_CSProjAbstract::GetDescription() const {
  return std::string(foundation::TrimBlanks(FDescription));
}

void TGIS_CSProjAbstract::SetTraits(TGIS_CSProjType _subtype, TGIS_CSProjParameterSet _parameters,
                                    geodesy::Figures _figures, std::string_view _description) {
  FSubtype = _subtype;
  FParametersSet = _parameters;
  FIsRevertible = true;
  FIsEllipsoid = _figures != geodesy::Figures::SphereOnly;
  FIsSpheroid = _figures != geodesy::Figures::EllipsoidOnly;
  FDescription = _description;
}

void TGIS_CSProjAbstract::SetAxisSigns(double _x, double _y) {
  axisSignX = _x;
  axisSignY = _y;
}

void TGIS_CSProjAbstract::UseEllipsoid(const TGIS_CSEllipsoid* _ellipsoid) {
  FEllipsoid = _ellipsoid;
  if (FEllipsoid) {
    P_a = FEllipsoid->SemiMajor();
    P_es = FEllipsoid->EcntrMajor();
  }
  P_e = std::sqrt(P_es);
  P_ra = 1 / P_a;
  // Set for the sphere too: a class that divides by them must not meet 0 or a value left over
  // from the previous ellipsoid.
  P_one_es = 1 - P_es;
  P_rone_es = 1 / (1 - P_es);
}

void TGIS_CSProjAbstract::PrepareParams() {
  UseEllipsoid(FDatum ? FDatum->Ellipsoid() : nullptr);
  P_lam0 = FParameters.GetCentralMeridian();
  P_phi0 = FParameters.GetLatitudeOfOrigin();
  P_x0 = FParameters.GetFalseEasting();
  P_y0 = FParameters.GetFalseNorthing();
  bParamsModified = false;
  bParamsUnusable = false;
}

int TGIS_CSProjAbstract::ForwardFrameBeyondWindow(const TGIS_Point3D& _coords, double& _lam,
                                                  double& _phi) const {
  constexpr double half_pi = std::numbers::pi / 2;
  double lam = _coords.X;
  double phi = _coords.Y;
  if (bParamsUnusable) return GIS_PROJ_ERROR_PARAMETERS;
  if (!std::isfinite(lam) || !std::isfinite(phi)) return GIS_PROJ_ERROR_DOMAIN;
  if (lam < FClampXMin || lam > FClampXMax) {
    lam = FramedLongitude(lam);
    if ((lam < FClampXMin || lam > FClampXMax) && !bProjectBeyondWindow) {
      // Every meridian meets at a pole, so there the longitude is moved, never refused.
      if (bRefuseOutsideWindow && !(std::fabs(std::fabs(phi) - half_pi) <= 1e-7))
        return GIS_PROJ_ERROR_DOMAIN;
      lam = lam < FClampXMin ? FClampXMin : FClampXMax;
    }
  }
  // A latitude past a pole is no place of the earth: it is left to the domain test below, which
  // takes it for the pole only within rounding.
  if ((phi < FClampYMin || phi > FClampYMax) && std::fabs(phi) <= half_pi) {
    if (bRefuseOutsideWindow) return GIS_PROJ_ERROR_DOMAIN;
    phi = phi < FClampYMin ? FClampYMin : FClampYMax;
  }
  if (std::fabs(phi) - half_pi > 1e-7 || std::fabs(lam) > 10) return GIS_PROJ_ERROR_DOMAIN;
  // Only a latitude past the pole (within rounding) is taken for it: one short of it keeps its
  // place, a hair from the pole along its meridian.
  if (std::fabs(phi) > half_pi) phi = phi < 0 ? -half_pi : half_pi;
  _lam = AdjustLongitude(lam - P_lam0);
  _phi = phi;
  return GIS_PROJ_ERROR_NONE;
}

void TGIS_CSProjAbstract::RejectParameters() {
  FError = GIS_PROJ_ERROR_PARAMETERS;
  bParamsUnusable = true;
}

bool TGIS_CSProjAbstract::TakeConeParallels(double& _phi1, double& _phi2) {
  _phi1 = FParameters.GetStandardParallel_1();
  _phi2 = FParameters.GetStandardParallel_2();
  if (std::fabs(_phi1 + _phi2) < 1e-10) {
    RejectParameters();
    return false;
  }
  return true;
}

double TGIS_CSProjAbstract::FramedLongitude(double _lam) const {
  const double lon0 = FValidityOriginWGS.X;
  return lon0 + std::remainder(_lam - lon0, 2 * kPi);
}

void TGIS_CSProjAbstract::RefuseBeyondLatitudes(double _lat_min, double _lat_max) {
  FClampYMin = _lat_min;
  FClampYMax = _lat_max;
  RefuseOutsideWindow();
}

void TGIS_CSProjAbstract::SetValidity(double _lon0, double _dlon, double _lat0, double _dlat) {
  FValidityOriginWGS = {_lon0, _lat0};
  FValidityExtentWGS = {_lon0 - _dlon, _lat0 - _dlat, _lon0 + _dlon, _lat0 + _dlat};
  // An extent all around the globe stops 0.01 degree short of the meridian opposite the central
  // one only to stay inside one world: a point in that strip is projected where it lies, not
  // up to a kilometre away at the extent's edge.
  const bool round_the_globe = _dlon >= GIS_DEG_179_99;
  FClampXMin = round_the_globe ? _lon0 - kPi : FValidityExtentWGS.XMin;
  FClampXMax = round_the_globe ? _lon0 + kPi : FValidityExtentWGS.XMax;
  FClampYMin = ClampLatitudeBound(FValidityExtentWGS.YMin);
  FClampYMax = ClampLatitudeBound(FValidityExtentWGS.YMax);
  bRefuseOutsideWindow = false;
  bProjectBeyondWindow = false;
}

void TGIS_CSProjAbstract::SetValidityLatitudeBounded(double _lon0, double _dlon, double _lat0,
                                                     double _dlat, double _lat_min,
                                                     double _lat_max) {
  SetValidity(_lon0, _dlon, _lat0, _dlat);
  FValidityExtentWGS.YMin = std::max(FValidityExtentWGS.YMin, _lat_min);
  FValidityExtentWGS.YMax = std::min(FValidityExtentWGS.YMax, _lat_max);
  FClampYMin = ClampLatitudeBound(FValidityExtentWGS.YMin);
  FClampYMax = ClampLatitudeBound(FValidityExtentWGS.YMax);
}

void TGIS_CSProjAbstract::SetValidityBounded(double _lon0, double _dlon, double _lon_min,
                                             double _lon_max, double _lat0, double _dlat,
                                             double _lat_min, double _lat_max) {
  SetValidity(_lon0, _dlon, _lat0, _dlat);
  auto& ext = FValidityExtentWGS;
  ext.XMin = std::max(ext.XMin, _lon_min);
  ext.XMax = std::min(ext.XMax, _lon_max);
  if (_lon_min > -GIS_DEG_179_99) FClampXMin = ext.XMin;
  if (_lon_max < GIS_DEG_179_99) FClampXMax = ext.XMax;
  ext.YMin = std::max(std::max(ext.YMin, _lat_min), -kHalfPi);
  ext.YMax = std::min(std::min(ext.YMax, _lat_max), kHalfPi);
  FClampYMin = ClampLatitudeBound(ext.YMin);
  FClampYMax = ClampLatitudeBound(ext.YMax);
}

void TGIS_CSProjAbstract::ProjectBeyondValidity(double _lat_min, double _lat_max) {
  FClampXMin = FValidityOriginWGS.X - kPi;
  FClampXMax = FValidityOriginWGS.X + kPi;
  FClampYMin = _lat_min;
  FClampYMax = _lat_max;
}

void TGIS_CSProjAbstract::ProjectBeyondWindow(double _dlon) {
  FClampXMin = FValidityOriginWGS.X - _dlon;
  FClampXMax = FValidityOriginWGS.X + _dlon;
  FClampYMin = -kHalfPi;
  FClampYMax = kHalfPi;
  bProjectBeyondWindow = true;
}

double TGIS_CSProjAbstract::AuthalicQ(double _sinphi, double _e, double _one_es) {
  if (_e < 1e-7) return 2 * _sinphi;
  const double c = _e * _sinphi;
  return _one_es * (_sinphi / (1 - c * c) - (0.5 / _e) * std::log((1 - c) / (1 + c)));
}

double TGIS_CSProjAbstract::AuthalicQGap(double _phi, double _e, double _one_es) {
  // 1 - sin(phi) from the half colatitude; with it qp - q is t (1 + e^2 s) / (1 - e^2 s^2) plus
  // (1 - e^2) atanh(e t / (1 - e^2 s)) / e, which has no difference of nearly equal numbers.
  const double half = std::sin((kHalfPi - _phi) / 2);
  const double t = 2 * half * half;
  if (_e < 1e-7) return 2 * t;
  const double s = 1 - t, es = _e * _e;
  return t * (1 + es * s) / (1 - es * s * s) + _one_es * std::atanh(_e * t / (1 - es * s)) / _e;
}

TGIS_DoubleArray TGIS_CSProjAbstract::MeridianCoefficients(double _es) {
  const double s = _es;
  return {
      1 - s * (0.25 + s * (0.046875 + s * (0.01953125 + s * 0.01068115234375))),
      s * (0.75 - s * (0.046875 + s * (0.01953125 + s * 0.01068115234375))),
      s * s * (0.46875 - s * (0.013020833333333334 + s * 0.007120768229166667)),
      s * s * s * (0.3645833333333333 - s * 0.005696614583333333),
      s * s * s * s * 0.3076171875,
  };
}

double TGIS_CSProjAbstract::MeridianDistance(double _phi, double _sinphi, double _cosphi,
                                             const TGIS_DoubleArray& _en) {
  const double s = _sinphi * _sinphi;
  return _en[0] * _phi - _cosphi * _sinphi * (_en[1] + s * (_en[2] + s * (_en[3] + s * _en[4])));
}

double TGIS_CSProjAbstract::ParallelRadiusFactor(double _sinphi, double _cosphi, double _es) {
  return _cosphi / std::sqrt(1 - _es * _sinphi * _sinphi);
}

double TGIS_CSProjAbstract::ConformalFactorT(double _phi, double _sinphi, double _e) {
  const double c = _e * _sinphi;
  // tan(pi/4 - phi/2) from phi's sine and cosine, cos / (1 + sin) north of the equator and
  // (1 - sin) / cos south of it: next to a pole pi/2 - phi would keep only the digits the rounded
  // pi/2 leaves (a relative 1e-8 at 1e-6 degree from it). The north pole itself stays 0.
  const double half = _phi == kHalfPi ? 0
                      : _sinphi > 0   ? std::cos(_phi) / (1 + _sinphi)
                                      : (1 - _sinphi) / std::cos(_phi);
  return half / std::pow((1 - c) / (1 + c), _e / 2);
}

double TGIS_CSProjAbstract::SafeSqrt(double _v) { return _v > 0 ? std::sqrt(_v) : 0; }

double TGIS_CSProjAbstract::SafeArcTan2(double _y, double _x) {
  if (std::fabs(_y) < 1e-50 && std::fabs(_x) < 1e-50) return 0;
  return std::atan2(_y, _x);
}

TGIS_DoubleArray TGIS_CSProjAbstract::AuthalicCoefficients(double _es) {
  const double s = _es, s2 = s * s, s3 = s2 * s;
  return {
      s / 3 + s2 * 31 / 180 + s3 * 517 / 5040,
      s2 * 23 / 360 + s3 * 251 / 3780,
      s3 * 761 / 45360,
  };
}

double TGIS_CSProjAbstract::LatitudeFromAuthalic(double _beta, const TGIS_DoubleArray& _apa) {
  return _beta + _apa[0] * std::sin(2 * _beta) + _apa[1] * std::sin(4 * _beta) +
         _apa[2] * std::sin(6 * _beta);
}

double TGIS_CSProjAbstract::LatitudeFromAuthalicQ(double _q, double _e, double _one_es) {
  return LatitudeFromAuthalicGap(_q, AuthalicQ(1, _e, _one_es) - std::fabs(_q), _e, _one_es);
}

double TGIS_CSProjAbstract::LatitudeFromAuthalicGap(double _sign, double _gap, double _e,
                                                    double _one_es) {
  const double qp = AuthalicQ(1, _e, _one_es);
  const double slack = _e < 1e-7 ? 0 : 1e-12 * qp;
  if (!(_gap >= -slack && _gap <= 2 * qp + slack)) return GIS_PROJ_INVALID;
  // Past qp the place lies in the other hemisphere, its gap below that pole's q the rest of 2 qp.
  if (_gap > qp) return LatitudeFromAuthalicGap(-_sign, std::max(2 * qp - _gap, 0.0), _e, _one_es);
  const double gap = std::max(_gap, 0.0);
  // The authalic latitude (1 - sin beta is gap / qp), next to a pole through the half angle of
  // its colatitude (an arcsine of a value next to 1 keeps half its digits).
  const double a = 1 - gap / qp;
  const double beta = a < 0.9 ? std::asin(a) : kHalfPi - 2 * std::asin(std::sqrt(gap / (2 * qp)));
  if (_e < 1e-7) return std::copysign(beta, _sign);
  // The series takes it to within a few 1e-10 radian; Newton's steps on the gap finish it, which
  // keeps its digits where q flattens out at the pole.
  double phi = LatitudeFromAuthalic(beta, AuthalicCoefficients(_e * _e));
  if (!(phi < kHalfPi)) phi = beta;
  for (int i = 0; i < 8 && gap > 0; ++i) {
    const double s = std::sin(phi), w = 1 - _e * _e * s * s;
    const double slope = 2 * _one_es * std::cos(phi) / (w * w);
    if (!(slope > 0)) break;
    const double delta = (AuthalicQGap(phi, _e, _one_es) - gap) / slope;
    phi = std::min(phi + delta, kHalfPi);
    if (std::fabs(delta) <= 1e-15) break;
  }
  return std::copysign(gap > 0 ? phi : kHalfPi, _sign);
}

TGIS_Point TGIS_CSProjAbstract::ComplexPolynomial(const TGIS_Point& _z, const TGIS_DoubleArray& _c,
                                                  int _n) {
  double re = _c[_n], im = 0;
  for (int k = _n - 1; k >= 0; --k) {
    const double t = re * _z.X - im * _z.Y + _c[k];
    im = re * _z.Y + im * _z.X;
    re = t;
  }
  return {re * _z.X - im * _z.Y, re * _z.Y + im * _z.X};
}

TGIS_Point TGIS_CSProjAbstract::ComplexPolynomialDerivative(const TGIS_Point& _z,
                                                            const TGIS_DoubleArray& _c, int _n,
                                                            TGIS_Point& _der) {
  // Horner on p(z) = C[0] z + ... + C[n] z^(n+1) and its derivative together.
  double re = _c[_n], im = 0;
  double dre = (_n + 1) * _c[_n], dim = 0;
  for (int k = _n - 1; k >= 0; --k) {
    const double t = re * _z.X - im * _z.Y + _c[k];
    im = re * _z.Y + im * _z.X;
    re = t;
    const double dt = dre * _z.X - dim * _z.Y + (k + 1) * _c[k];
    dim = dre * _z.Y + dim * _z.X;
    dre = dt;
  }
  _der = {dre, dim};
  return {re * _z.X - im * _z.Y, re * _z.Y + im * _z.X};
}

TGIS_Point TGIS_CSProjAbstract::ComplexPolynomial(const TGIS_Point& _z,
                                                  const std::vector<TGIS_Point>& _c, int _n) {
  TGIS_Point der;
  return ComplexPolynomialDerivative(_z, _c, _n, der);
}

TGIS_Point TGIS_CSProjAbstract::ComplexPolynomialDerivative(const TGIS_Point& _z,
                                                            const std::vector<TGIS_Point>& _c,
                                                            int _n, TGIS_Point& _der) {
  using Complex = std::complex<double>;
  const Complex z(_z.X, _z.Y);
  Complex p(_c[_n].X, _c[_n].Y);
  Complex d = p * double(_n + 1);
  for (int k = _n - 1; k >= 0; --k) {
    const Complex c(_c[k].X, _c[k].Y);
    p = p * z + c;
    d = d * z + c * double(k + 1);
  }
  _der = {d.real(), d.imag()};
  const Complex v = p * z;
  return {v.real(), v.imag()};
}

double TGIS_CSProjAbstract::SafeArcSin(double _v) {
  if (std::fabs(_v) < 1) return std::asin(_v);
  if (!(std::fabs(_v) <= 1.00000000000001)) FError = GIS_PROJ_ERROR_DOMAIN;
  return _v < 0 ? -kHalfPi : kHalfPi;
}

double TGIS_CSProjAbstract::PoleLineLatitude(double _sinphi) {
  if (!(std::fabs(_sinphi) <= 1.00000000000001)) FError = GIS_PROJ_ERROR_DOMAIN;
  return geodesy::PoleLineArcSin(_sinphi);
}

double TGIS_CSProjAbstract::SafeArcCos(double _v) {
  if (std::fabs(_v) < 1) return std::acos(_v);
  if (!(std::fabs(_v) <= 1.00000000000001)) FError = GIS_PROJ_ERROR_DOMAIN;
  return _v < 0 ? kPi : 0;
}

double TGIS_CSProjAbstract::InverseMeridianDistance(double _m, double _es,
                                                    const TGIS_DoubleArray& _en) {
  const double k = 1 / (1 - _es);
  double phi = _m;
  for (int i = 0; i < 15; ++i) {
    const double s = std::sin(phi);
    const double t = 1 - _es * s * s;
    const double delta = (MeridianDistance(phi, s, std::cos(phi), _en) - _m) * t * std::sqrt(t) * k;
    phi -= delta;
    if (std::fabs(delta) < 1e-7) return phi;
  }
  FError = GIS_PROJ_ERROR_DOMAIN;
  return phi;
}

double TGIS_CSProjAbstract::LatitudeFromConformalT(double _t, double _e) {
  const double he = _e / 2;
  double phi = kHalfPi - 2 * std::atan(_t);
  int counter = 15;
  double delta;
  do {
    const double u = _e * std::sin(phi);
    delta = kHalfPi - 2 * std::atan(_t * std::pow((1 - u) / (1 + u), he)) - phi;
    phi += delta;
    --counter;
  } while (!(std::fabs(delta) <= 1e-10) && counter > 0);
  if (counter > 0) return phi;
  FError = GIS_PROJ_ERROR_DOMAIN;
  return GIS_PROJ_INVALID;
}
