#include "geodesy/projections/equal_area_equidistant_conic.h"

#include <algorithm>
#include <limits>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/cone_apex.h"

namespace {

constexpr TGIS_CSProjParameterSet kConicParameters = {gppCentralMeridian,    gppLatitudeOfOrigin,
                                                      gppFalseEasting,       gppFalseNorthing,
                                                      gppStandardParallel_1, gppStandardParallel_2};

// Roundings (of the unit) a plane point on a pole's arc may carry into q.
constexpr double kPoleRoundings = 4;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Albers

TGIS_CSProjAlbers::TGIS_CSProjAlbers(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic, kConicParameters, geodesy::Figures::EllipsoidAndSphere,
            "Equal Area");
  FParameters.SetStandardParallel_1(29.5 * kDegree);
  FParameters.SetStandardParallel_2(45.5 * kDegree);
  TGIS_CSProjAlbers::PrepareParams();
}

void TGIS_CSProjAlbers::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  double phi1 = 0, phi2 = 0;
  if (!TakeConeParallels(phi1, phi2)) return;
  Q_phi1 = phi1;
  Q_phi2 = phi2;
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1);
  double n = sin1;
  const bool secant = std::fabs(phi1 - phi2) >= 1e-10;
  if (P_es != 0) {
    const double m1 = ParallelRadiusFactor(sin1, cos1, P_es);
    const double q1 = AuthalicQ(sin1, P_e, P_one_es);
    if (secant) {
      const double sin2 = std::sin(phi2);
      const double m2 = ParallelRadiusFactor(sin2, std::cos(phi2), P_es);
      const double q2 = AuthalicQ(sin2, P_e, P_one_es);
      n = (m1 * m1 - m2 * m2) / (q2 - q1);
    }
    Q_c = m1 * m1 + n * q1;
    Q_dd = 1 / n;
    Q_rho0 = Q_dd * std::sqrt(Q_c - n * AuthalicQ(std::sin(P_phi0), P_e, P_one_es));
  } else {
    if (secant) n = (sin1 + std::sin(phi2)) / 2;
    Q_n2 = 2 * n;
    Q_c = cos1 * cos1 + Q_n2 * sin1;
    Q_dd = 1 / n;
    Q_rho0 = Q_dd * std::sqrt(Q_c - Q_n2 * std::sin(P_phi0));
  }
  Q_n = n;
  Q_ec = AuthalicQ(1, P_e, P_one_es);
  Q_north = Q_c - Q_n * Q_ec;
  Q_south = Q_c + Q_n * Q_ec;
  // A second parallel at a pole puts the cone's apex on that pole: its radius is 0, not the
  // rounding of c - n qp, which would leave a hair of the cap round it without a point.
  const double rounding = kPoleRoundings * std::numeric_limits<double>::epsilon() *
                          (std::fabs(Q_c) + std::fabs(Q_n * Q_ec));
  if (std::fabs(Q_north) <= rounding) Q_north = 0;
  if (std::fabs(Q_south) <= rounding) Q_south = 0;
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjAlbers::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // c - n q, from the pole of phi's hemisphere: q's gap below the pole's keeps the digits next
  // to it, where the apex of a cone whose parallel lies on the pole is 0 exactly.
  const double gap = AuthalicQGap(std::fabs(phi), P_e, P_one_es);
  const double r = phi >= 0 ? Q_north + Q_n * gap : Q_south - Q_n * gap;
  if (r < 0) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double rho = Q_dd * std::sqrt(r);
  const double theta = Q_n * lam;
  ForwardEpilogue(_coords, rho * std::sin(theta), Q_rho0 - rho * std::cos(theta));
}

void TGIS_CSProjAlbers::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const auto [rho, lam] = geodesy::FromConeApex(x, y, Q_rho0, Q_n);
  double phi;
  if (rho == 0) {
    phi = Q_n > 0 ? kHalfPi : -kHalfPi;
  } else {
    const double rr = rho / Q_dd;
    const double rr2 = rr * rr;
    // q's gap from the pole of its sign, taken from the squared radius of the pole's image: next
    // to the pole q flattens out and keeps only the distance's square, which the gap keeps.
    const bool north = Q_c - rr2 >= 0 ? Q_n > 0 : Q_n < 0;
    const double pole = north ? Q_north : Q_south;
    const double gap = (north ? rr2 - pole : pole - rr2) / Q_n;
    // A pole's image is an arc (or the cone's apex): a plane point on it carries a few roundings
    // into the gap (of c - n qp, where the point was made, of the point itself, its radius and
    // its square), which would put its latitude 1e-7 radian (0.2 m) short of the pole. Within
    // them the point is the pole, as the places nearer to it than that have no other image.
    const double plane =
        std::max({std::fabs(rho), std::fabs(Q_rho0), std::fabs(x) + std::fabs(P_x0 * P_ra),
                  std::fabs(y) + std::fabs(P_y0 * P_ra)});
    const double rounding =
        kPoleRoundings * std::numeric_limits<double>::epsilon() *
            (pole == 0 ? rr2 : std::fabs(Q_c) + std::fabs(Q_n * Q_ec) + rr2) +
        kPoleRoundings * std::numeric_limits<double>::epsilon() * 2 * std::fabs(rr * Q_n) * plane;
    const double gapRounding = rounding / std::fabs(Q_n);
    if (std::fabs(gap) <= gapRounding) {
      phi = north ? kHalfPi : -kHalfPi;
    } else {
      phi = LatitudeFromAuthalicGap(north ? 1 : -1, gap, P_e, P_one_es);
      if (phi == GIS_PROJ_INVALID) {
        // Past a pole on the sphere: the pole, as its formula has always taken it.
        if (P_es != 0) {
          Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
          return;
        }
        phi = north ? kHalfPi : -kHalfPi;
      }
    }
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// Lambert equal-area conic

TGIS_CSProjLambert::TGIS_CSProjLambert(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  TGIS_CSProjLambert::PrepareParams();
}

void TGIS_CSProjLambert::PrepareParams() {
  FParameters.SetStandardParallel_2(FParameters.GetStandardParallel_2() < 0 ? -kHalfPi : kHalfPi);
  TGIS_CSProjAlbers::PrepareParams();
}

// ---------------------------------------------------------------------------------------------
// Equidistant conic

TGIS_CSProjEquidistantConic::TGIS_CSProjEquidistantConic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic, kConicParameters);
  FParameters.SetStandardParallel_1(20 * kDegree);
  FParameters.SetStandardParallel_2(60 * kDegree);
  TGIS_CSProjEquidistantConic::PrepareParams();
}

void TGIS_CSProjEquidistantConic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  double phi1 = 0, phi2 = 0;
  if (!TakeConeParallels(phi1, phi2)) return;
  Q_phi1 = phi1;
  Q_phi2 = phi2;
  Q_en = MeridianCoefficients(P_es);
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1);
  double n = sin1;
  const bool secant = std::fabs(phi1 - phi2) >= 1e-10;
  if (P_es > 0) {
    const double m1 = ParallelRadiusFactor(sin1, cos1, P_es);
    const double ml1 = MeridianDistance(phi1, sin1, cos1, Q_en);
    if (secant) {
      const double sin2 = std::sin(phi2), cos2 = std::cos(phi2);
      n = (m1 - ParallelRadiusFactor(sin2, cos2, P_es)) /
          (MeridianDistance(phi2, sin2, cos2, Q_en) - ml1);
    }
    Q_c = ml1 + m1 / n;
    Q_rho0 = Q_c - MeridianDistance(P_phi0, std::sin(P_phi0), std::cos(P_phi0), Q_en);
  } else {
    if (secant) n = (cos1 - std::cos(phi2)) / (phi2 - phi1);
    Q_c = phi1 + cos1 / n;
    Q_rho0 = Q_c - P_phi0;
  }
  Q_n = n;
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEquidistantConic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double rho =
      Q_c - (P_es != 0 ? MeridianDistance(phi, std::sin(phi), std::cos(phi), Q_en) : phi);
  const double theta = Q_n * lam;
  ForwardEpilogue(_coords, rho * std::sin(theta), Q_rho0 - rho * std::cos(theta));
}

void TGIS_CSProjEquidistantConic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const auto [rho, lam] = geodesy::FromConeApex(x, y, Q_rho0, Q_n);
  double phi;
  if (rho == 0) {
    phi = Q_n > 0 ? kHalfPi : -kHalfPi;
  } else {
    phi = Q_c - rho;
    if (P_es != 0) phi = InverseMeridianDistance(phi, P_es, Q_en);
  }
  InverseEpilogue(_coords, lam, phi);
}
