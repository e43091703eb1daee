#include "geodesy/projections/orthographic.h"

#include <algorithm>
#include <limits>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/aspect_mode.h"

namespace {

constexpr double kEps = 1e-10;
// Roundings of 1 that a plane point on the horizon may carry in its distance from the centre.
constexpr double kHorizonRoundings = 4;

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
  if (rho - 1 > kEps) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  // The place as a point of the unit sphere, its third coordinate towards the viewer: the
  // latitude and longitude then come from arc tangents of its turned coordinates, which keep
  // their digits next to a pole where an arc sine of the latitude's sine keeps half of them. On
  // the horizon the third coordinate shrinks with the square root of 1 - rho, which the plane
  // point holds only within a few roundings: within them the point is on the horizon (a place of
  // the horizon came back 9.5 cm along it at 85 S 90 degrees from the centre).
  const double depth = 1 - std::min(rho, 1.0);
  const double z = depth <= kHorizonRoundings * std::numeric_limits<double>::epsilon()
                       ? 0
                       : std::sqrt(depth * (1 + std::min(rho, 1.0)));
  const double sinph0 = Q_mode == kNorthPolar ? 1 : Q_mode == kSouthPolar ? -1 : Q_sinph0;
  const double cosph0 = Q_mode == kNorthPolar || Q_mode == kSouthPolar ? 0 : Q_cosph0;
  // Towards the centre's meridian on the equator, towards 90 degrees east of it, and north.
  const double toward = z * cosph0 - y * sinph0;
  const double north = z * sinph0 + y * cosph0;
  InverseEpilogue(_coords, std::atan2(x, toward), std::atan2(north, std::hypot(x, toward)));
}
