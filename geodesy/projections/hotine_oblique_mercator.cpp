#include "geodesy/projections/hotine_oblique_mercator.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/near_unit_arc_sin.h"
#include "geodesy/projections/swiss_oblique_mercator.h"

// ---------------------------------------------------------------------------------------------
// Two points, or centre and azimuth

TGIS_CSProjHotineObliqueMercatorTwoPoint::TGIS_CSProjHotineObliqueMercatorTwoPoint(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(
      gisProjectionTypeCylindrical,
      {gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing, gppScaleFactor,
       gppLongitudeOfPoint_1, gppLatitudeOfPoint_1, gppLongitudeOfPoint_2, gppLatitudeOfPoint_2});
  FParameters.SetLatitudeOfOrigin(45 * kDegree);
  FParameters.SetLongitudeOfPoint_1(180 * kDegree);
  FParameters.SetLatitudeOfPoint_1(80 * kDegree);
  FParameters.SetLongitudeOfPoint_2(0);
  FParameters.SetLatitudeOfPoint_2(60 * kDegree);
  TGIS_CSProjHotineObliqueMercatorTwoPoint::PrepareParams();
}

void TGIS_CSProjHotineObliqueMercatorTwoPoint::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  double phi0, lamc = 0, alpha = 0;
  double lam1 = 0, phi1 = 0, lam2 = 0, phi2 = 0;
  bool unusable;
  if (Q_azi) {
    lamc = FParameters.GetLongitudeOfCenter();
    phi0 = FParameters.GetLatitudeOfCenter();
    alpha = FParameters.GetAzimuth();
    unusable = std::fabs(std::fabs(phi0) - kHalfPi) <= 1e-10;
  } else {
    phi0 = FParameters.GetLatitudeOfOrigin();
    lam1 = FParameters.GetLongitudeOfPoint_1();
    phi1 = FParameters.GetLatitudeOfPoint_1();
    lam2 = FParameters.GetLongitudeOfPoint_2();
    phi2 = FParameters.GetLatitudeOfPoint_2();
    unusable = std::fabs(phi1 - phi2) <= 1e-10 || std::fabs(phi1) <= 1e-10 ||
               std::fabs(std::fabs(phi1) - kHalfPi) <= 1e-10 ||
               std::fabs(std::fabs(phi0) - kHalfPi) <= 1e-10 ||
               std::fabs(std::fabs(phi2) - kHalfPi) <= 1e-10;
  }
  if (unusable) {
    RejectParameters();
    return;
  }
  P_phi0 = phi0;
  const bool ellipsoid = P_es != 0;
  // ts(phi)^B: the conformal factor on the ellipsoid, its spherical form otherwise.
  auto tsB = [&](double _phi, double _b) {
    return ellipsoid ? std::pow(ConformalFactorT(_phi, std::sin(_phi), P_e), _b)
                     : std::tan((kHalfPi - _phi) / 2);
  };
  const double com = P_es > 0 ? std::sqrt(P_one_es) : 1;
  double A, B, D, E, F;
  if (std::fabs(phi0) > 1e-7) {
    const double s = std::sin(phi0), cp = std::cos(phi0);
    if (ellipsoid) {
      B = std::sqrt(1 + P_es * cp * cp * cp * cp / P_one_es);
      const double con = 1 - P_es * s * s;
      A = B * P_k0 * com / con;
      D = B * com / (cp * std::sqrt(con));
    } else {
      B = 1;
      A = P_k0;
      D = 1 / cp;
    }
    const double r = std::copysign(SafeSqrt(D * D - 1), phi0);
    F = D + r;
    E = F * tsB(phi0, B);
  } else {
    B = 1 / com;
    A = P_k0;
    D = E = F = 1;
  }
  Q_bl = B;
  Q_al = A;
  Q_el = E;
  double lam0, gamma0;
  if (Q_azi) {
    gamma0 = std::asin(std::sin(alpha) / D);
    // At right angles to the meridian the arcsine's argument is 1 exactly ((F - 1/F)/2 is
    // sqrt(D^2 - 1), the tangent its inverse), which rounding carries to either side: past 1
    // it has no arcsine, short of it the arcsine is centimetres off.
    const double shift = 0.5 * (F - 1 / F) * std::tan(gamma0);
    double turn;
    if (std::fabs(std::fabs(alpha) - kHalfPi) <= 1e-12)
      turn = std::copysign(kHalfPi, shift);
    else if (!geodesy::NearUnitArcSin(shift, 1e-14, turn)) {
      RejectParameters();
      return;
    }
    lam0 = lamc - turn / B;
    Q_lamc = lamc;
  } else {
    const double H = tsB(phi1, B), L = tsB(phi2, B);
    const double F2 = E / H;
    const double P = (L - H) / (L + H);
    const double J = (E * E - L * H) / (E * E + L * H);
    if (lam1 - lam2 < -kPi)
      lam2 -= 2 * kPi;
    else if (lam1 - lam2 > kPi)
      lam2 += 2 * kPi;
    lam0 = AdjustLongitude(0.5 * (lam1 + lam2) -
                           std::atan(J * std::tan(0.5 * B * (lam1 - lam2)) / P) / B);
    gamma0 = std::atan(2 * std::sin(B * AdjustLongitude(lam1 - lam0)) / (F2 - 1 / F2));
    alpha = std::asin(D * std::sin(gamma0));
    Q_lam1 = lam1;
    Q_phi1 = phi1;
    Q_lam2 = lam2;
    Q_phi2 = phi2;
  }
  P_lam0 = lam0;
  Q_gamma = gamma0;
  Q_alpha = alpha;
  Q_singam = std::sin(gamma0);
  Q_cosgam = std::cos(gamma0);
  Q_u_0 = std::fabs(A * std::atan(SafeSqrt(D * D - 1) / std::cos(alpha)) / B);
  if (phi0 < 0) Q_u_0 = -Q_u_0;
  if (fromNaturalOrigin) Q_u_0 = 0;
  const double rotation = FParameters.GetXYPlaneRotation();
  Q_sinrot = std::sin(rotation);
  Q_cosrot = std::cos(rotation);
  // Around the centre, or between the two points: for a steep central line the natural origin
  // lies far from the area the line was chosen for, and an extent around it would clamp that
  // area away.
  const double lonMiddle = Q_azi ? lamc : AdjustLongitude(0.5 * (lam1 + lam2));
  SetValidityLatitudeBounded(lonMiddle, GIS_DEG_59_99, phi0, GIS_DEG_59_99, -GIS_DEG_89_99,
                             GIS_DEG_89_99);
  // The skew Mercator maps the whole globe but the two poles of its oblique axis, which the
  // forward refuses: a place beyond the drawn extent is projected where it lies.
  ProjectBeyondValidity();
}

void TGIS_CSProjHotineObliqueMercatorTwoPoint::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double AB = Q_al / Q_bl;
  // A pole is one place whatever its longitude: the formula's own point of it. Only the pole
  // itself: a place 1e-7 radian from it lies 0.6 m away.
  const bool pole = std::fabs(phi) == kHalfPi;
  // Past half a turn of the conformal sphere's longitude (next to the meridian opposite the
  // centre, on the ellipsoid) the scaled longitudes overlap another place's: refused.
  if (!pole && std::fabs(Q_bl * lam) > std::numbers::pi) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double V = std::sin(Q_bl * lam);
  double U, u;
  if (pole) {
    U = phi < 0 ? -Q_singam : Q_singam;
    u = AB * phi;
  } else {
    const double ts = ConformalFactorT(phi, std::sin(phi), P_e);
    const double W = Q_el / (P_es != 0 ? std::pow(ts, Q_bl) : ts);
    const double S = (W - 1 / W) / 2;
    const double T = (W + 1 / W) / 2;
    U = (S * Q_singam - V * Q_cosgam) / T;
    u = AB * std::atan2(S * Q_cosgam + V * Q_singam, std::cos(Q_bl * lam));
  }
  if (std::fabs(std::fabs(U) - 1) <= 1e-7) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double v = AB * 0.5 * std::log((1 - U) / (1 + U));
  u -= Q_u_0;
  ForwardEpilogue(_coords, v * Q_cosrot + u * Q_sinrot, u * Q_cosrot - v * Q_sinrot);
}

void TGIS_CSProjHotineObliqueMercatorTwoPoint::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double v = x * Q_cosrot - y * Q_sinrot;
  const double u = y * Q_cosrot + x * Q_sinrot + Q_u_0;
  const double Q = std::exp(-Q_bl * v / Q_al);
  const double S = (Q - 1 / Q) / 2;
  const double Vl = std::sin(Q_bl * u / Q_al);
  // The place on the conformal sphere as a unit vector: U along the axis through the poles, W
  // across it. 1 - |U| shrinks with the square of the distance from a pole and keeps only half
  // the digits of that distance there, so the root of (1 + U) / (1 - U) is taken from W.
  const double U = 2 * (Vl * Q_cosgam + S * Q_singam) / (Q + 1 / Q);
  const double W =
      2 * std::hypot(S * Q_cosgam - Vl * Q_singam, std::cos(Q_bl * u / Q_al)) / (Q + 1 / Q);
  double lam, phi;
  // Only at the poles themselves: W is 0 there alone.
  if (W == 0) {
    lam = 0;
    phi = U < 0 ? -kHalfPi : kHalfPi;
  } else {
    const double t = Q_el / (U >= 0 ? (1 + U) / W : W / (1 - U));
    if (P_es != 0) {
      phi = LatitudeFromConformalT(std::pow(t, 1 / Q_bl), P_e);
      if (phi == GIS_PROJ_INVALID) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
    } else {
      phi = kHalfPi - 2 * std::atan(t);
    }
    lam = -std::atan2(S * Q_cosgam - Vl * Q_singam, std::cos(Q_bl * u / Q_al)) / Q_bl;
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// Centre-and-azimuth definitions

namespace geodesy {

HotineAzimuthDefinition::HotineAzimuthDefinition(int _epsg, std::string_view _wkt,
                                                 bool _fromNaturalOrigin)
    : TGIS_CSProjAbstract(_epsg, _wkt), fromNaturalOrigin(_fromNaturalOrigin) {
  SetTraits(gisProjectionTypeCylindrical,
            {gppFalseEasting, gppFalseNorthing, gppScaleFactor, gppLongitudeOfCenter,
             gppLatitudeOfCenter, gppAzimuth, gppXYPlaneRotation});
  FParameters.SetLatitudeOfCenter(45 * kDegree);
  FParameters.SetAzimuth(60 * kDegree);
  FParameters.SetXYPlaneRotation(60 * kDegree);
}

HotineAzimuthDefinition::~HotineAzimuthDefinition() = default;

void HotineAzimuthDefinition::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_prj.reset();
  // At right angles to the meridian the natural origin lies a quarter turn away from the
  // centre and the general formulas degenerate; the Swiss form is the same projection there. A
  // central line running west turns its grid half round.
  const double azimuth = FParameters.GetAzimuth();
  const bool swiss = fromNaturalOrigin && std::fabs(std::fabs(azimuth) - kHalfPi) < 1e-7;
  reversed = swiss && azimuth < 0;
  if (swiss) {
    Q_prj = std::make_unique<TGIS_CSProjSwissObliqueMercator>(0, "");
  } else {
    auto hotine = std::make_unique<TGIS_CSProjHotineObliqueMercatorTwoPoint>(0, "");
    hotine->Q_azi = true;
    hotine->fromNaturalOrigin = fromNaturalOrigin;
    hotine->FParameters.SetLongitudeOfCenter(FParameters.GetLongitudeOfCenter());
    hotine->FParameters.SetLatitudeOfCenter(FParameters.GetLatitudeOfCenter());
    hotine->FParameters.SetAzimuth(FParameters.GetAzimuth());
    hotine->FParameters.SetXYPlaneRotation(FParameters.GetXYPlaneRotation());
    Q_prj = std::move(hotine);
  }
  // The Swiss class takes the centre, false origin and scale factor as its own parameters.
  Q_prj->SetLongitudeOfCenter(FParameters.GetLongitudeOfCenter());
  Q_prj->SetLatitudeOfCenter(FParameters.GetLatitudeOfCenter());
  Q_prj->SetFalseEasting(FParameters.GetFalseEasting());
  Q_prj->SetFalseNorthing(FParameters.GetFalseNorthing());
  Q_prj->SetScaleFactor(FParameters.GetScaleFactor());
  Q_prj->SetDatum(FDatum);
  FValidityExtentWGS = Q_prj->ValidityExtentWGS();
  FValidityOriginWGS = Q_prj->ValidityOriginWGS();
  const TGIS_Extent window = Q_prj->ForwardWindowWGS();
  FClampXMin = window.XMin;
  FClampYMin = window.YMin;
  FClampXMax = window.XMax;
  FClampYMax = window.YMax;
}

void HotineAzimuthDefinition::Project3D_Ref(TGIS_Point3D& _coords) {
  if (bParamsModified) PrepareParams();
  Q_prj->Project3D_Ref(_coords);
  FError = Q_prj->Error();
  if (reversed && FError == GIS_PROJ_ERROR_NONE) TurnHalfRound(_coords);
}

void HotineAzimuthDefinition::Unproject3D_Ref(TGIS_Point3D& _coords) {
  if (bParamsModified) PrepareParams();
  if (reversed && std::isfinite(_coords.X) && std::isfinite(_coords.Y) &&
      _coords.X != GIS_PROJ_INVALID && _coords.Y != GIS_PROJ_INVALID)
    TurnHalfRound(_coords);
  Q_prj->Unproject3D_Ref(_coords);
  FError = Q_prj->Error();
}

void HotineAzimuthDefinition::TurnHalfRound(TGIS_Point3D& _coords) const {
  _coords.X = 2 * FParameters.GetFalseEasting() - _coords.X;
  _coords.Y = 2 * FParameters.GetFalseNorthing() - _coords.Y;
}

}  // namespace geodesy

TGIS_CSProjHotineObliqueMercator::TGIS_CSProjHotineObliqueMercator(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt, false) {
  TGIS_CSProjHotineObliqueMercator::PrepareParams();
}

TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin::
    TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt, true) {
  TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin::PrepareParams();
}

TGIS_CSProjHotineObliqueMercatorAzimuthCenter::TGIS_CSProjHotineObliqueMercatorAzimuthCenter(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppFalseEasting,      gppFalseNorthing,    gppScaleFactor,
                    gppLongitudeOfCenter, gppLatitudeOfCenter, gppAzimuth};
  FParameters.SetLongitudeOfCenter(0);
  FParameters.SetLatitudeOfCenter(45 * kDegree);
  FParameters.SetAzimuth(90 * kDegree);
  TGIS_CSProjHotineObliqueMercatorAzimuthCenter::PrepareParams();
}

void TGIS_CSProjHotineObliqueMercatorAzimuthCenter::PrepareParams() {
  FParameters.SetAzimuth(FParameters.GetAzimuth() < 0 ? -kHalfPi : kHalfPi);
  TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin::PrepareParams();
}
