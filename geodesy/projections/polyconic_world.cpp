#include "geodesy/projections/polyconic_world.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kTol = 1e-10;

}  // namespace

// Rectangular polyconic -------------------------------------------------------------------------

// Forward only: the base's whole-world extent stays.
TGIS_CSProjRectangularPolyconic::TGIS_CSProjRectangularPolyconic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppStandardParallel_1},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  FParameters.SetStandardParallel_1(std::numbers::pi / 4);
  TGIS_CSProjRectangularPolyconic::PrepareParams();
}

void TGIS_CSProjRectangularPolyconic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_phi1 = FParameters.GetStandardParallel_1();
  Q_fxb = 0.5 * std::sin(Q_phi1);
  // Unused for a standard parallel at or south of the equator, where the meridians keep the
  // equator's spacing.
  Q_fxa = Q_fxb != 0 ? 0.5 / Q_fxb : 0;
}

void TGIS_CSProjRectangularPolyconic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double a = Q_phi1 > 0 ? Q_fxa * std::tan(lam * Q_fxb) : lam / 2;
  if (std::fabs(phi) < kTol) {
    ForwardEpilogue(_coords, 2 * a, -P_phi0);
    return;
  }
  const double cot = 1 / std::tan(phi);
  const double e = 2 * std::atan(a * std::sin(phi));
  ForwardEpilogue(_coords, std::sin(e) * cot, phi - P_phi0 + (1 - std::cos(e)) * cot);
}

// Nicolosi globular -----------------------------------------------------------------------------

TGIS_CSProjNicolosiGlobular::TGIS_CSProjNicolosiGlobular(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjNicolosiGlobular::PrepareParams();
}

void TGIS_CSProjNicolosiGlobular::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The globular shows one hemisphere: its formulas hold within 90 degrees of the centre.
  SetValidity(FParameters.GetCentralMeridian(), kHalfPi, 0, kHalfPi);
}

void TGIS_CSProjNicolosiGlobular::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  if (std::fabs(lam) < kTol) {
    ForwardEpilogue(_coords, 0, phi);
  } else if (std::fabs(phi) < kTol) {
    ForwardEpilogue(_coords, lam, 0);
  } else if (std::fabs(std::fabs(lam) - kHalfPi) < kTol) {
    ForwardEpilogue(_coords, lam * std::cos(phi), kHalfPi * std::sin(phi));
  } else if (std::fabs(std::fabs(phi) - kHalfPi) < kTol) {
    ForwardEpilogue(_coords, 0, phi);
  } else {
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double b = kHalfPi / lam - lam / kHalfPi;
    const double c = phi / kHalfPi;
    const double d = (1 - c * c) / (sp - c);
    const double r = (b / d) * (b / d);
    const double m = (b * sp / d - b / 2) / (1 + r);
    const double n = (sp / r + d / 2) / (1 + 1 / r);
    const double xr = std::sqrt(m * m + cp * cp / (1 + r));
    const double yr = std::sqrt(n * n - (sp * sp / r + d * sp - 1) / (1 + 1 / r));
    ForwardEpilogue(_coords, kHalfPi * (lam >= 0 ? m + xr : m - xr),
                    kHalfPi * (phi >= 0 ? n - yr : n + yr));
  }
}
