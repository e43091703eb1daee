#include "geodesy/projections/oblique_equal_area.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/place_from_centre.h"

// Oblique cylindrical equal-area ----------------------------------------------------------------

TGIS_CSProjObliqueCylindricalEqualAreaAzimuth::TGIS_CSProjObliqueCylindricalEqualAreaAzimuth(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(
      gisProjectionTypeCylindrical,
      {gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing, gppLongitudeOfCenter, gppAzimuth},
      geodesy::Figures::SphereOnly);
  FParameters.SetAzimuth(90 * kDegree);
  Q_mode = 0;
  TGIS_CSProjObliqueCylindricalEqualAreaAzimuth::PrepareParams();
}

void TGIS_CSProjObliqueCylindricalEqualAreaAzimuth::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  double gam = 0, phip = 0, centre = 0;
  if (Q_mode == 1) {
    const double lam1 = FParameters.GetLongitudeOfPoint_1();
    const double phi1 = FParameters.GetLatitudeOfPoint_1();
    const double lam2 = FParameters.GetLongitudeOfPoint_2();
    const double phi2 = FParameters.GetLatitudeOfPoint_2();
    gam = std::atan2(std::cos(phi1) * std::sin(phi2) * std::cos(lam1) -
                         std::sin(phi1) * std::cos(phi2) * std::cos(lam2),
                     std::sin(phi1) * std::cos(phi2) * std::sin(lam2) -
                         std::cos(phi1) * std::sin(phi2) * std::sin(lam1));
    phip = std::atan(-std::cos(gam - lam1) / std::tan(phi1));
    // The map is centred between the two points.
    centre = std::atan2(std::cos(phi1) * std::sin(lam1) + std::cos(phi2) * std::sin(lam2),
                        std::cos(phi1) * std::cos(lam1) + std::cos(phi2) * std::cos(lam2));
  } else {
    // The cylinder's pole lies 90 degrees from the centre (latitude of origin, longitude of
    // centre), at the azimuth of the central line plus 90 degrees, so that eastings grow along
    // the azimuth; the full-circle arctangent keeps the pole on its side for every azimuth,
    // north and south included.
    const double alpha = FParameters.GetAzimuth();
    const double phi0 = FParameters.GetLatitudeOfOrigin();
    centre = FParameters.GetLongitudeOfCenter();
    gam = std::atan2(std::cos(alpha), std::sin(phi0) * std::sin(alpha)) + centre;
    phip = -std::asin(std::cos(phi0) * std::sin(alpha));
  }
  P_lam0 = gam + kHalfPi;
  Q_cosphi = std::cos(phip);
  Q_sinphi = std::sin(phip);
  Q_cosgam = std::cos(gam);
  Q_singam = std::sin(gam);
  // The whole sphere has an image and inverts; the extent is centred on the map's centre so
  // that the centre and the control points are never moved by the clamp.
  SetValidity(centre, GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjObliqueCylindricalEqualAreaAzimuth::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double cl = std::cos(lam), sl = std::sin(lam);
  double t = std::atan((std::tan(phi) * Q_cosphi + Q_sinphi * sl) / cl);
  if (cl < 0) t += kPi;
  ForwardEpilogue(_coords, t, Q_sinphi * std::sin(phi) - Q_cosphi * std::cos(phi) * sl);
}

void TGIS_CSProjObliqueCylindricalEqualAreaAzimuth::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // Beyond the map's edge lines (|y| > 1) no point of the sphere has this image.
  if (std::fabs(y) > 1) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double s = std::sqrt(1 - y * y);
  const double sx = std::sin(x);
  // The latitude from an arc tangent of the place's coordinates on the sphere, which keeps its
  // digits next to a pole where an arc sine of its sine does not.
  const double east = s * Q_sinphi * sx - y * Q_cosphi, toward = s * std::cos(x);
  InverseEpilogue(_coords, std::atan2(east, toward),
                  std::atan2(y * Q_sinphi + s * Q_cosphi * sx, std::hypot(east, toward)));
}

TGIS_CSProjObliqueCylindricalEqualAreaTwoPoint::TGIS_CSProjObliqueCylindricalEqualAreaTwoPoint(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FSubtype = gisProjectionTypeCylindrical;
  FParametersSet = {gppFalseEasting,      gppFalseNorthing,      gppLongitudeOfPoint_1,
                    gppLatitudeOfPoint_1, gppLongitudeOfPoint_2, gppLatitudeOfPoint_2};
  FParameters.SetLongitudeOfPoint_1(60 * kDegree);
  FParameters.SetLatitudeOfPoint_1(60 * kDegree);
  FParameters.SetLongitudeOfPoint_2(0);
  FParameters.SetLatitudeOfPoint_2(0);
  Q_mode = 1;
  PrepareParams();
}

// Oblated equal-area ----------------------------------------------------------------------------

TGIS_CSProjOblatedEqualArea::TGIS_CSProjOblatedEqualArea(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing, gppXScale,
             gppYScale, gppXYPlaneRotation},
            geodesy::Figures::SphereOnly);
  FParameters.SetCentralMeridian(-95 * kDegree);
  FParameters.SetLatitudeOfOrigin(48 * kDegree);
  FParameters.SetXScale(1.33);
  FParameters.SetYScale(2.27);
  FParameters.SetXYPlaneRotation(13.95 * kDegree);
  TGIS_CSProjOblatedEqualArea::PrepareParams();
}

void TGIS_CSProjOblatedEqualArea::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double m = FParameters.GetXScale(), n = FParameters.GetYScale();
  if (!(m > 0) || !(n > 0)) {
    RejectParameters();
    return;
  }
  Q_m = m;
  Q_n = n;
  Q_theta = FParameters.GetXYPlaneRotation();
  const double phi0 = FParameters.GetLatitudeOfOrigin();
  Q_sp0 = std::sin(phi0);
  Q_cp0 = std::cos(phi0);
  Q_rn = 1 / n;
  Q_rm = 1 / m;
  Q_two_r_n = 2 * Q_rn;
  Q_two_r_m = 2 * Q_rm;
  Q_hm = 0.5 * m;
  Q_hn = 0.5 * n;
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), GIS_DEG_89_99, phi0,
                             0.785223630472249, -GIS_DEG_89_99, GIS_DEG_89_99);
  // Past the drawn box a place is projected where it lies; where the oblated shape has no room
  // for it the arcsine of the formula refuses it, instead of the box's edge taking it.
  ProjectBeyondValidity();
}

void TGIS_CSProjOblatedEqualArea::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double cp = std::cos(phi), sp = std::sin(phi), cl = std::cos(lam);
  const double az = SafeArcTan2(cp * std::sin(lam), Q_cp0 * sp - Q_sp0 * cp * cl) + Q_theta;
  const double h = std::sin(0.5 * SafeArcCos(Q_sp0 * sp + Q_cp0 * cp * cl));
  const double mm = SafeArcSin(h * std::sin(az));
  const double nn = SafeArcSin(h * std::cos(az) * std::cos(mm) / std::cos(mm * Q_two_r_m));
  const double x = Q_m * std::sin(mm * Q_two_r_m) * std::cos(nn) / std::cos(nn * Q_two_r_n);
  const double y = Q_n * std::sin(nn * Q_two_r_n);
  // Far from the centre the arcsines fold the oblated shape over itself, and a point there is
  // another place's too: only a point that names its own place back is kept.
  if (FError == GIS_PROJ_ERROR_NONE) {
    const TGIS_Point back = PlaceOf(x, y);
    if (FError != GIS_PROJ_ERROR_NONE || std::fabs(back.Y - phi) > 1e-9 ||
        std::fabs(AdjustLongitude(back.X - lam)) * cp > 1e-9) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
  }
  ForwardEpilogue(_coords, x, y);
}

TGIS_Point TGIS_CSProjOblatedEqualArea::PlaceOf(double _x, double _y) {
  const double nn = Q_hn * SafeArcSin(_y * Q_rn);
  const double mm = Q_hm * SafeArcSin(_x * Q_rm * std::cos(nn * Q_two_r_n) / std::cos(nn));
  const double xp = 2 * std::sin(mm);
  const double yp = 2 * std::sin(nn) * std::cos(mm * Q_two_r_m) / std::cos(mm);
  const double az = SafeArcTan2(xp, yp) - Q_theta;
  const double z = 2 * SafeArcSin(0.5 * std::hypot(xp, yp));
  const geodesy::SpherePlace place =
      geodesy::PlaceFromCentre(std::sin(z), std::cos(z), std::sin(az), std::cos(az), Q_sp0, Q_cp0);
  return {place.lam, place.phi};
}

void TGIS_CSProjOblatedEqualArea::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const TGIS_Point place = PlaceOf(x, y);
  InverseEpilogue(_coords, place.X, place.Y);
}
