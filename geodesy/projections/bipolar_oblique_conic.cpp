#include "geodesy/projections/bipolar_oblique_conic.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/place_from_centre.h"

namespace {

constexpr double kLamB = -0.3489497672625068;  // longitude offset of the first cone's pole
constexpr double kN = 0.6305584488127469;      // cone constant
constexpr double kRn = 1.585895806935677;      // 1 / kN
constexpr double kF = 1.8972474256746104;      // radius factor
constexpr double kAzab = 0.8165004367468637;   // azimuth from pole A to pole B
constexpr double kAzba = 1.8226184385618593;   // azimuth from pole B to pole A
constexpr double kT = 1.27246578267089;        // divisor of the boundary angle
constexpr double kRhoc = 1.2070912152156872;   // half the distance between the cone centres
constexpr double kCAzc = 0.6969152303867837;   // cosine and sine of the final turn
constexpr double kSAzc = 0.7171535133114361;
constexpr double kC45 = 0.7071067811865476;
constexpr double kS45 = 0.7071067811865476;
constexpr double kC20 = 0.9396926207859084;
constexpr double kS20 = -0.3420201433256687;
constexpr double kR110 = 1.9198621771937625;
constexpr double kR104 = 1.8151424220741028;  // distance between the cone poles
constexpr double kTol = 1e-10;
// The radius settles to the last digits, so a place comes back where it was projected from.
constexpr double kRadiusTol = 1e-13;
constexpr int kRadiusIterations = 50;
constexpr double kHalfExtent = 0.3488913174736665;  // 19.99 degrees
constexpr double kLatitudeLimit = 1.570621793869697;  // 89.99 degrees

}  // namespace

TGIS_CSProjBipolarConic::TGIS_CSProjBipolarConic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly, "of Western Hemisphere");
  TGIS_CSProjBipolarConic::PrepareParams();
}

void TGIS_CSProjBipolarConic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), kHalfExtent,
                             FParameters.GetLatitudeOfOrigin(), kHalfExtent, -kLatitudeLimit,
                             kLatitudeLimit);
  // The cones cover the globe but for the places their formulas refuse themselves.
  ProjectBeyondValidity();
}

void TGIS_CSProjBipolarConic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  double d = kLamB - lam;
  double cd = std::cos(d), sd = std::sin(d);
  const bool at_pole = std::fabs(std::fabs(phi) - kHalfPi) < kTol;
  double tphi = 0, az;
  if (at_pole) {
    az = phi < 0 ? std::numbers::pi : 0;
  } else {
    tphi = sphi / cphi;
    az = std::atan2(sd, kC45 * (tphi - cd));
  }
  // Which cone the point belongs to: the one whose pole lies on its side of the line between
  // the poles.
  const bool tag = az > kAzba;
  double z, av, y0;
  if (tag) {
    d = lam + kR110;
    cd = std::cos(d);
    sd = std::sin(d);
    z = kS20 * sphi + kC20 * cphi * cd;
    if (std::fabs(z) > 1) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    z = std::acos(z);
    if (!at_pole) az = std::atan2(sd, kC20 * tphi - kS20 * cd);
    av = kAzab;
    y0 = kRhoc;
  } else {
    z = kS45 * (sphi + cphi * cd);
    if (std::fabs(z) > 1) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    z = std::acos(z);
    av = kAzba;
    y0 = -kRhoc;
  }
  const double t = std::pow(std::tan(z / 2), kN);
  double r = kF * t;
  if (kR104 - z < 0) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  double alpha = (t + std::pow(std::tan((kR104 - z) / 2), kN)) / kT;
  if (std::fabs(alpha) > 1) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  alpha = std::acos(alpha);
  const double tau = kN * (av - az);
  // Near the line between the poles the two cones are blended.
  if (std::fabs(tau) < alpha) r /= std::cos(tag ? alpha + tau : alpha - tau);
  double x = r * std::sin(tau);
  double y = tag ? y0 - r * std::cos(tau) : y0 + r * std::cos(tau);
  // Far from the poles (beyond the cones' reach, round the far side of the globe) the cones
  // overlap and the point would be another place's: only a point that names its own place
  // back is kept (within the inverse's own tolerance on the radius).
  double backLam, backPhi;
  if (!PlaceOf(x, y, backLam, backPhi) || std::fabs(backPhi - phi) > 1e-6 ||
      (!at_pole && std::fabs(AdjustLongitude(backLam - lam)) * cphi > 1e-6)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  if (Q_noskew) {
    const double xs = x;
    x = -xs * kCAzc - y * kSAzc;
    y = -y * kCAzc + xs * kSAzc;
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjBipolarConic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  if (Q_noskew) {
    const double xs = x;
    x = -xs * kCAzc + y * kSAzc;
    y = -y * kCAzc - xs * kSAzc;
  }
  double lam, phi;
  if (!PlaceOf(x, y, lam, phi)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lam, phi);
}

bool TGIS_CSProjBipolarConic::PlaceOf(double _x, double _y, double& _lam, double& _phi) {
  const double x = _x;
  double y = _y;
  const bool neg = x < 0;
  double s, c, av;
  if (neg) {
    y = kRhoc - y;
    s = kS20;
    c = kC20;
    av = kAzab;
  } else {
    y += kRhoc;
    s = kS45;
    c = kC45;
    av = kAzba;
  }
  const double rp = std::hypot(x, y);
  double r = rp, rl = rp;
  double az = std::atan2(x, y);
  const double faz = std::fabs(az);
  double z = 0;
  bool converged = false;
  for (int i = 0; i < kRadiusIterations; ++i) {
    z = 2 * std::atan(std::pow(r / kF, kRn));
    if (kR104 - z < 0) break;
    const double alpha = std::acos(
        (std::pow(std::tan(z / 2), kN) + std::pow(std::tan((kR104 - z) / 2), kN)) / kT);
    if (faz < alpha) r = rp * std::cos(neg ? alpha + az : alpha - az);
    if (std::fabs(rl - r) < kRadiusTol) {
      converged = true;
      break;
    }
    rl = r;
  }
  if (!converged) return false;
  az = av - az / kN;
  const geodesy::SpherePlace place =
      geodesy::PlaceFromCentre(std::sin(z), std::cos(z), std::sin(az), std::cos(az), s, c);
  _phi = place.phi;
  const double lam = place.lam;
  _lam = neg ? lam - kR110 : kLamB - lam;
  return true;
}
