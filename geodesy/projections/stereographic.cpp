#include "geodesy/projections/stereographic.h"

#include <cmath>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/aspect_mode.h"
#include "geodesy/projections/place_from_centre.h"

namespace {

// tan((phi + pi/2)/2) * ((1 - e sin phi)/(1 + e sin phi))^(e/2).
double ConformalFactorS(double _phi, double _sinphi, double _e) {
  const double c = _e * _sinphi;
  return std::tan((_phi + kHalfPi) / 2) * std::pow((1 - c) / (1 + c), _e / 2);
}

double ConformalLatitude(double _phi, double _e) {
  return 2 * std::atan(ConformalFactorS(_phi, std::sin(_phi), _e)) - kHalfPi;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// General stereographic

TGIS_CSProjStereographic::TGIS_CSProjStereographic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeAzimuthal, {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting,
                                         gppFalseNorthing, gppStandardParallel_1, gppScaleFactor});
  Q_mf = 0;
  TGIS_CSProjStereographic::PrepareParams();
}

void TGIS_CSProjStereographic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  const double phi0 = P_phi0;
  if (std::fabs(std::fabs(phi0) - kHalfPi) < 1e-10)
    Q_mode = phi0 < 0 ? kSouthPolar : kNorthPolar;
  else
    Q_mode = std::fabs(phi0) > 1e-10 ? kOblique : kEquatorial;
  // A polar aspect without a standard parallel is defined by its scale factor at the pole, as
  // the general stereographic is; only a parallel given off the equator moves the true scale.
  const double sp1 = FParameters.GetStandardParallel_1();
  Q_phits = sp1 != 0 && std::isfinite(sp1) ? std::fabs(sp1) : kHalfPi;
  const bool polar = Q_mode == kNorthPolar || Q_mode == kSouthPolar;
  const bool poleTrueScale = std::fabs(Q_phits - kHalfPi) < 1e-10;

  if (P_es != 0) {
    if (polar) {
      const double s = std::sin(Q_phits), c = std::cos(Q_phits);
      if (Q_mf != 0) Q_mf = c / std::sqrt(1 - P_es * s * s);
      const double k = poleTrueScale ? P_k0 : PoleScaleFactor(Q_phits, P_e);
      Q_akm1 = 2 * k / std::sqrt(std::pow(1 + P_e, 1 + P_e) * std::pow(1 - P_e, 1 - P_e));
    } else {
      const double s = std::sin(phi0);
      const double X1 = ConformalLatitude(phi0, P_e);
      Q_akm1 = 2 * P_k0 * std::cos(phi0) / std::sqrt(1 - (P_e * s) * (P_e * s));
      Q_sinX1 = std::sin(X1);
      Q_cosX1 = std::cos(X1);
    }
  } else if (polar) {
    Q_akm1 = poleTrueScale ? 2 * P_k0 : std::cos(Q_phits) / std::tan(kQuarterPi - Q_phits / 2);
  } else {
    if (Q_mode == kOblique) {
      Q_sinX1 = std::sin(phi0);
      Q_cosX1 = std::cos(phi0);
    }
    Q_akm1 = 2 * P_k0;
  }

  const double cm = FParameters.GetCentralMeridian();
  if (polar) {
    SetPolarValidity(Q_mode == kNorthPolar);
  } else {
    SetValidityBounded(cm, GIS_DEG_159_99, -GIS_DEG_179_99, GIS_DEG_179_99, phi0, GIS_DEG_89_99,
                       -GIS_DEG_89_99, GIS_DEG_89_99);
    ProjectBeyondValidity();
  }
}

double TGIS_CSProjStereographic::PoleScaleFactor(double _phits, double _e) {
  const double phi = std::fabs(_phits);
  const double s = std::sin(phi);
  const double m = ParallelRadiusFactor(s, std::cos(phi), _e * _e);
  return m * std::sqrt(std::pow(1 + _e, 1 + _e) * std::pow(1 - _e, 1 - _e)) /
         (2 * ConformalFactorT(phi, s, _e));
}

void TGIS_CSProjStereographic::SetPolarValidity(bool _north) {
  const double cm = FParameters.GetCentralMeridian();
  if (_north)
    SetValidityBounded(cm, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, 0, GIS_DEG_179_99,
                       -GIS_DEG_59_99, GIS_DEG_89_99);
  else
    SetValidityBounded(cm, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, 0, GIS_DEG_179_99,
                       -GIS_DEG_89_99, GIS_DEG_59_99);
  // The map is drawn down to 59.99 degrees across the equator, but the formula holds up to the
  // other pole, which it sends out of the plane: a place beyond the drawn extent is projected
  // where it lies as far as the plane reaches (the inverse's 1e10 m, some 0.15 degree short of
  // that pole), as far as the inverse takes plane points back.
  ProjectBeyondValidity();
}

void TGIS_CSProjStereographic::Project3D_Ref(TGIS_Point3D& _coords) {
  // Past the end of the plane, next to the other pole of a polar aspect, a place is refused
  // rather than drawn on the window's edge (a hair beyond it, as a datum shift may leave a
  // place on the edge, is still drawn there).
  if (bParamsModified) PrepareParams();
  constexpr double hair = 1e-7;
  if ((Q_mode == kNorthPolar && _coords.Y < FClampYMin - hair) ||
      (Q_mode == kSouthPolar && _coords.Y > FClampYMax + hair)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double x = 0, y = 0;
  double sinlam = std::sin(lam), coslam = std::cos(lam);
  if (P_es != 0) {
    if (Q_mode == kEquatorial || Q_mode == kOblique) {
      const double X = ConformalLatitude(phi, P_e);
      const double sinX = std::sin(X), cosX = std::cos(X);
      if (Q_mode == kEquatorial) {
        const double A = Q_akm1 / (1 + cosX * coslam);
        x = A * cosX;
        y = A * sinX;
      } else {
        const double A = Q_akm1 / (Q_cosX1 * (1 + Q_sinX1 * sinX + Q_cosX1 * cosX * coslam));
        x = A * cosX;
        y = A * (Q_cosX1 * sinX - Q_sinX1 * cosX * coslam);
      }
    } else {
      double sinphi = std::sin(phi);
      if (Q_mode == kSouthPolar) {
        phi = -phi;
        sinphi = -sinphi;
        coslam = -coslam;
      }
      const double rho = Q_akm1 * ConformalFactorT(phi, sinphi, P_e);
      const double m = Q_mode == kSouthPolar ? Q_mf : -Q_mf;
      x = rho;
      y = -rho * coslam - m;
    }
    x *= sinlam;
  } else {
    const double sinphi = std::sin(phi), cosphi = std::cos(phi);
    if (Q_mode == kEquatorial || Q_mode == kOblique) {
      const double d = Q_mode == kEquatorial
                           ? 1 + cosphi * coslam
                           : 1 + Q_sinX1 * sinphi + Q_cosX1 * cosphi * coslam;
      if (d <= 1e-10) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      const double A = Q_akm1 / d;
      x = A * cosphi * sinlam;
      y = Q_mode == kEquatorial ? A * sinphi : A * (Q_cosX1 * sinphi - Q_sinX1 * cosphi * coslam);
    } else {
      if (Q_mode == kNorthPolar) {
        coslam = -coslam;
        phi = -phi;
      }
      const double t = std::tan(phi / 2 + kQuarterPi);
      x = Q_akm1 * t * sinlam;
      y = Q_akm1 * t * coslam;
    }
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjStereographic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = 0, phi = 0;
  if (P_es != 0) {
    if (Q_mode == kSouthPolar)
      y += Q_mf;
    else if (Q_mode == kNorthPolar)
      y -= Q_mf;
    const double rho = std::hypot(x, y);
    double tp, phil, h, he;
    if (Q_mode == kEquatorial || Q_mode == kOblique) {
      const double ce = 2 * std::atan2(rho * Q_cosX1, Q_akm1);
      const double since = std::sin(ce), cosce = std::cos(ce);
      const double chi = geodesy::PlaceFromCentre(since, cosce, rho == 0 ? 0 : x / rho,
                                                  rho == 0 ? 0 : y / rho, Q_sinX1, Q_cosX1)
                             .phi;
      tp = std::tan((kHalfPi + chi) / 2);
      x *= since;
      y = rho * Q_cosX1 * cosce - y * Q_sinX1 * since;
      phil = chi;
      h = kHalfPi;
      he = P_e / 2;
    } else {
      if (Q_mode == kNorthPolar) y = -y;
      tp = -rho / Q_akm1;
      phil = kHalfPi - 2 * std::atan(tp);
      h = -kHalfPi;
      he = -P_e / 2;
    }
    bool converged = false;
    for (int i = 0; i < 7; ++i) {
      const double es = P_e * std::sin(phil);
      phi = 2 * std::atan(tp * std::pow((1 + es) / (1 - es), he)) - h;
      if (std::fabs(phil - phi) < 1e-10) {
        converged = true;
        break;
      }
      phil = phi;
    }
    if (!converged) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    if (Q_mode == kSouthPolar) phi = -phi;
    lam = (x == 0 && y == 0) ? 0 : std::atan2(x, y);
  } else {
    // c is the distance from the centre (the colatitude of a polar aspect); a point beyond 90
    // degrees is a place of the far hemisphere that the forward projects, not an error.
    const double rho = std::hypot(x, y);
    const double c = 2 * std::atan(rho / Q_akm1);
    const double sinc = std::sin(c), cosc = std::cos(c);
    switch (Q_mode) {
      case kEquatorial:
      case kOblique: {
        const double sin0 = Q_mode == kOblique ? Q_sinX1 : 0;
        const double cos0 = Q_mode == kOblique ? Q_cosX1 : 1;
        const geodesy::SpherePlace place = geodesy::PlaceFromCentre(
            sinc, cosc, rho == 0 ? 0 : x / rho, rho == 0 ? 0 : y / rho, sin0, cos0);
        lam = place.lam;
        phi = place.phi;
        break;
      }
      default: {
        // c is the colatitude: the latitude is its complement, not the arc sine of its cosine.
        if (Q_mode == kNorthPolar) y = -y;
        phi = Q_mode == kSouthPolar ? c - kHalfPi : kHalfPi - c;
        lam = (x == 0 && y == 0) ? 0 : std::atan2(x, y);
        break;
      }
    }
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// Polar variant A: scale factor at the pole

TGIS_CSProjPolarStereographic::TGIS_CSProjPolarStereographic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
                    gppScaleFactor};
  FIsSpheroid = false;
  FParameters.SetLatitudeOfOrigin(0);
  FParameters.SetScaleFactor(1);
  TGIS_CSProjPolarStereographic::PrepareParams();
}

void TGIS_CSProjPolarStereographic::PrepareParams() {
  // A latitude of origin off the pole is the latitude of true scale of the polar aspect. The
  // given value stays in the store, so every later preparation (and every copy made from the
  // parameters) sees the same definition; the formulas run with the origin at the pole.
  const double lat0 = FParameters.GetLatitudeOfOrigin();
  FParameters.SetStandardParallel_1(lat0);
  FParameters.SetLatitudeOfOrigin(lat0 >= 0 ? kHalfPi : -kHalfPi);
  TGIS_CSProjStereographic::PrepareParams();
  SetPolarValidity(FParameters.GetLatitudeOfOrigin() > 0);
  FParameters.SetLatitudeOfOrigin(lat0);
}

// ---------------------------------------------------------------------------------------------
// Polar variant B: standard parallel

TGIS_CSProjPolarStereographic_B::TGIS_CSProjPolarStereographic_B(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1};
  FIsSpheroid = false;
  FParameters.SetLatitudeOfOrigin(-kHalfPi);
  FParameters.SetScaleFactor(1);
  TGIS_CSProjPolarStereographic_B::PrepareParams();
}

void TGIS_CSProjPolarStereographic_B::PrepareParams() {
  FParameters.SetLatitudeOfOrigin(FParameters.GetStandardParallel_1() < 0 ? -kHalfPi : kHalfPi);
  TGIS_CSProjStereographic::PrepareParams();
  SetPolarValidity(FParameters.GetLatitudeOfOrigin() > 0);
}

// ---------------------------------------------------------------------------------------------
// Polar variant C: false origin on the standard parallel

TGIS_CSProjPolarStereographic_C::TGIS_CSProjPolarStereographic_C(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1};
  FIsSpheroid = false;
  FParameters.SetLatitudeOfOrigin(kHalfPi);
  FParameters.SetScaleFactor(1);
  TGIS_CSProjPolarStereographic_C::PrepareParams();
}

void TGIS_CSProjPolarStereographic_C::PrepareParams() {
  FParameters.SetLatitudeOfOrigin(FParameters.GetStandardParallel_1() < 0 ? -kHalfPi : kHalfPi);
  Q_mf = 1;
  TGIS_CSProjStereographic::PrepareParams();
  SetPolarValidity(FParameters.GetLatitudeOfOrigin() > 0);
}

// ---------------------------------------------------------------------------------------------
// Universal Polar Stereographic

TGIS_CSProjUniversalPolarStereographic::TGIS_CSProjUniversalPolarStereographic(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppLatitudeOfOrigin};
  FDescription = "(UPS)";
  FParameters.SetLatitudeOfOrigin(FParameters.GetLatitudeOfOrigin() < 0 ? -kHalfPi : kHalfPi);
  FParameters.SetCentralMeridian(0);
  FParameters.SetScaleFactor(0.994);
  FParameters.SetFalseEasting(2000000);
  FParameters.SetFalseNorthing(2000000);
  FParameters.SetStandardParallel_1(kHalfPi);
  TGIS_CSProjUniversalPolarStereographic::PrepareParams();
}

void TGIS_CSProjUniversalPolarStereographic::PrepareParams() {
  FParameters.SetLatitudeOfOrigin(FParameters.GetLatitudeOfOrigin() < 0 ? -kHalfPi : kHalfPi);
  TGIS_CSProjStereographic::PrepareParams();
  SetPolarValidity(FParameters.GetLatitudeOfOrigin() > 0);
}
