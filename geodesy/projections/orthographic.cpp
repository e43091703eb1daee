#include "geodesy/projections/orthographic.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/aspect_mode.h"

namespace {

constexpr double kEps = 1e-10;

}  // namespace

TGIS_CSProjOrthographic::TGIS_CSProjOrthographic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeAzimuthal,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjOrthographic::PrepareParams();
}

void TGIS_CSProjOrthographic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  if (std::fabs(std::fabs(P_phi0) - kHalfPi) <= kEps) {
    Q_mode = P_phi0 < 0 ? kSouthPolar : kNorthPolar;
  } else if (std::fabs(P_phi0) > kEps) {
    Q_mode = kOblique;
    Q_sinph0 = std::sin(P_phi0);
    Q_cosph0 = std::cos(P_phi0);
  } else {
    Q_mode = kEquatorial;
  }
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_89_99, FParameters.GetLatitudeOfOrigin(),
              GIS_DEG_89_99);
  // The box drawn round the centre neither holds the whole near hemisphere (a polar map's
  // longitudes past 89.99 degrees) nor keeps out the far one: every place is taken where it
  // lies, and the far hemisphere is refused by the formula instead of being moved onto the
  // horizon.
  ProjectBeyondValidity();
}

void TGIS_CSProjOrthographic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double cosphi = std::cos(phi), coslam = std::cos(lam);
  double y = 0;
  bool farSide = false;
  switch (Q_mode) {
    case kNorthPolar:
    case kSouthPolar:
      farSide = std::fabs(phi - P_phi0) - kEps > kHalfPi;
      y = Q_mode == kSouthPolar ? cosphi * coslam : -cosphi * coslam;
      break;
    case kEquatorial:
      farSide = cosphi * coslam < -kEps;
      y = std::sin(phi);
      break;
    default:
      farSide = Q_sinph0 * std::sin(phi) + Q_cosph0 * cosphi * coslam < -kEps;
      y = Q_cosph0 * std::sin(phi) - Q_sinph0 * cosphi * coslam;
      break;
  }
  if (farSide) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, cosphi * std::sin(lam), y);
}

void TGIS_CSProjOrthographic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double rho = std::hypot(x, y);
  double s = rho;
  if (rho > 1) {
    if (rho - 1 > kEps) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    s = 1;
  }
  const double c = std::sqrt(1 - s * s);
  if (std::fabs(rho) <= kEps) {
    InverseEpilogue(_coords, 0, P_phi0);
    return;
  }
  double phi = 0;
  if (Q_mode == kNorthPolar || Q_mode == kSouthPolar) {
    if (Q_mode == kNorthPolar) {
      y = -y;
      phi = std::acos(s);
    } else {
      phi = -std::acos(s);
    }
    InverseEpilogue(_coords, std::atan2(x, y), phi);
    return;
  }
  double q;
  if (Q_mode == kEquatorial) {
    q = y * s / rho;
    x *= s;
    y = c * rho;
  } else {
    q = c * Q_sinph0 + y * s * Q_cosph0 / rho;
    y = (c - Q_sinph0 * q) * rho;
    x *= s * Q_cosph0;
  }
  phi = q <= -1 ? -kHalfPi : q >= 1 ? kHalfPi : std::asin(q);
  double lam;
  if (y == 0)
    lam = x == 0 ? 0 : x < 0 ? -kHalfPi : kHalfPi;
  else
    lam = std::atan2(x, y);
  InverseEpilogue(_coords, lam, phi);
}
