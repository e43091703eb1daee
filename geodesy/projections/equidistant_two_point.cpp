#include "geodesy/projections/equidistant_two_point.h"

#include "geodesy/angle_constants.h"

TGIS_CSProjEquidistantTwoPoint::TGIS_CSProjEquidistantTwoPoint(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppFalseEasting, gppFalseNorthing, gppLongitudeOfPoint_1, gppLatitudeOfPoint_1,
             gppLongitudeOfPoint_2, gppLatitudeOfPoint_2},
            geodesy::Figures::SphereOnly);
  FParameters.SetLongitudeOfPoint_1(180 * kDegree);
  FParameters.SetLatitudeOfPoint_1(80 * kDegree);
  FParameters.SetLongitudeOfPoint_2(0);
  FParameters.SetLatitudeOfPoint_2(60 * kDegree);
  TGIS_CSProjEquidistantTwoPoint::PrepareParams();
}

void TGIS_CSProjEquidistantTwoPoint::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double lam1 = FParameters.GetLongitudeOfPoint_1();
  const double phi1 = FParameters.GetLatitudeOfPoint_1();
  const double lam2 = FParameters.GetLongitudeOfPoint_2();
  const double phi2 = FParameters.GetLatitudeOfPoint_2();
  if (phi1 == phi2 && lam1 == lam2) {
    RejectParameters();
    return;
  }
  P_lam0 = AdjustLongitude((lam1 + lam2) / 2);
  const double dlam = AdjustLongitude(lam2 - lam1);
  Q_cp1 = std::cos(phi1);
  Q_cp2 = std::cos(phi2);
  Q_sp1 = std::sin(phi1);
  Q_sp2 = std::sin(phi2);
  Q_cs = Q_cp1 * Q_sp2;
  Q_sc = Q_sp1 * Q_cp2;
  Q_ccs = Q_cp1 * Q_cp2 * std::sin(dlam);
  const double z0 = SafeArcCos(Q_sp1 * Q_sp2 + Q_cp1 * Q_cp2 * std::cos(dlam));
  Q_hz0 = z0 / 2;
  const double a12 = std::atan2(Q_cp2 * std::sin(dlam), Q_cs - Q_sc * std::cos(dlam));
  const double p = SafeArcSin(Q_cp1 * std::sin(a12));
  Q_ca = std::cos(p);
  Q_sa = std::sin(p);
  Q_lp = AdjustLongitude(std::atan2(Q_cp1 * std::cos(a12), Q_sp1) - Q_hz0);
  Q_dlam2 = dlam / 2;
  Q_lamc = std::numbers::pi / 2 - (std::atan2(std::sin(a12) * Q_sp1, std::cos(a12)) + Q_dlam2);
  Q_thz0 = std::tan(Q_hz0);
  Q_rhshz0 = 0.5 / std::sin(Q_hz0);
  Q_r2z0 = 0.5 / z0;
  Q_z02 = z0 * z0;
  const double mean = (phi1 + phi2) / 2;
  SetValidityBounded(P_lam0, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, mean,
                     std::numbers::pi, mean >= 0 ? 0 : -GIS_DEG_89_99,
                     mean >= 0 ? GIS_DEG_89_99 : 0);
  // The forward keeps its window of a half-turn either side of the central meridian, but the
  // extent is every longitude: cut to the window it would miss a quarter of the world or more.
  FValidityExtentWGS.XMin = -GIS_DEG_179_99;
  FValidityExtentWGS.XMax = GIS_DEG_179_99;
  // The hemisphere is where the map is drawn; distances from the two points hold over the whole
  // globe, so a place across the equator is projected where it lies, not on the equator.
  ProjectBeyondValidity();
}

void TGIS_CSProjEquidistantTwoPoint::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double lam1 = lam + Q_dlam2, lam2 = lam - Q_dlam2;
  double z1 = SafeArcCos(Q_sp1 * sp + Q_cp1 * cp * std::cos(lam1));
  double z2 = SafeArcCos(Q_sp2 * sp + Q_cp2 * cp * std::cos(lam2));
  z1 *= z1;
  z2 *= z2;
  const double d = z1 - z2;
  const double t = Q_z02 - d;
  double y = Q_r2z0 * SafeSqrt(4 * Q_z02 * z2 - t * t);
  if (Q_ccs * sp - cp * (Q_cs * std::sin(lam1) - Q_sc * std::sin(lam2)) < 0) y = -y;
  ForwardEpilogue(_coords, Q_r2z0 * d, y);
}

void TGIS_CSProjEquidistantTwoPoint::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double c1 = std::cos(std::hypot(y, x + Q_hz0));
  const double c2 = std::cos(std::hypot(y, x - Q_hz0));
  const double s = c1 + c2, d = c1 - c2;
  // The point in the frame whose equator is the base line through the two control points.
  double lam = -std::atan2(d, s * Q_thz0);
  double phi = SafeArcCos(std::hypot(Q_thz0 * s, d) * Q_rhshz0);
  if (y < 0) phi = -phi;
  lam -= Q_lp;
  const double sp = std::sin(phi), cp = std::cos(phi), cl = std::cos(lam);
  InverseEpilogue(_coords, std::atan2(cp * std::sin(lam), Q_sa * cp * cl - Q_ca * sp) + Q_lamc,
                  SafeArcSin(Q_sa * sp + Q_ca * cp * cl));
}
