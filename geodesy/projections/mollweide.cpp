#include "geodesy/projections/mollweide.h"

#include "geodesy/angle_constants.h"

TGIS_CSProjMollweide::TGIS_CSProjMollweide(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing}, geodesy::Figures::SphereOnly);
  SetConstantsFromAngle(kHalfPi);
  TGIS_CSProjMollweide::PrepareParams();
}

void TGIS_CSProjMollweide::SetConstantsFromAngle(double _p) {
  const double p2 = _p + _p;
  const double sp = std::sin(_p);
  const double r = std::sqrt(2 * kPi * sp / (p2 + std::sin(p2)));
  Q_C_x = 2 * r / kPi;
  Q_C_y = r / sp;
  Q_C_p = p2 + std::sin(p2);
}

void TGIS_CSProjMollweide::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
  // The formula takes the whole globe: a place past 89.99 degrees keeps its own spot, up to the
  // pole.
  ProjectBeyondValidity();
}

void TGIS_CSProjMollweide::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double k = Q_C_p * std::sin(phi);
  double theta = phi;
  bool settled = false;
  // Next to the poles the root is nearly threefold and each step gains only a third: 30 steps
  // settle it up to the pole itself (nine left everything past about 88 degrees on the pole
  // line, hundreds of kilometres from its place).
  for (int step = 0; step < 30 && !settled; ++step) {
    const double v = (theta + std::sin(theta) - k) / (1 + std::cos(theta));
    theta -= v;
    settled = std::fabs(v) < 1e-7;
  }
  if (settled)
    theta /= 2;
  else
    theta = theta < 0 ? -kHalfPi : kHalfPi;
  ForwardEpilogue(_coords, Q_C_x * lam * std::cos(theta), Q_C_y * std::sin(theta));
}

void TGIS_CSProjMollweide::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double theta = SafeArcSin(y / Q_C_y);
  const double lam = x / (Q_C_x * std::cos(theta));
  const double v = (theta + theta + std::sin(theta + theta)) / Q_C_p;
  const double phi = PoleLineLatitude(v);
  InverseEpilogue(_coords, lam, phi);
}

TGIS_CSProjWagner_IV::TGIS_CSProjWagner_IV(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // The standard parallel is listed for interchange; the formula does not use it.
  FParametersSet = {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1};
  SetConstantsFromAngle(kPi / 3);
  TGIS_CSProjMollweide::PrepareParams();
}

TGIS_CSProjWagner_V::TGIS_CSProjWagner_V(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1};
  Q_C_x = 0.90977;
  Q_C_y = 1.65014;
  Q_C_p = 3.00896;
  TGIS_CSProjMollweide::PrepareParams();
}
