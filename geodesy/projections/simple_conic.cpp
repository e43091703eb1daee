/*
 * Maps the sphere onto a cone for seven modes that share one set of formulas. PrepareParams
 * reduces the mode and the two standard parallels to the cone constant Q_n and the radii Q_rho_c
 * and Q_rho_0; the forward turns latitude into a radius and longitude into an angle about the
 * apex, and the inverse undoes both from the same fields. The derived constructors let the base
 * prepare itself as Euler, then switch variant through UseMode, which prepares again.
 */
#include "geodesy/projections/simple_conic.h"

#include "geodesy/angle_constants.h"

namespace {

constexpr double kDeg_34_99 = 0.610690705272816;
constexpr double kDeg_69_99 = 1.2215559434708312;

}  // namespace

TGIS_CSProjEuler::TGIS_CSProjEuler(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppStandardParallel_1, gppStandardParallel_2},
            geodesy::Figures::SphereOnly);
  FParameters.SetStandardParallel_1(30 * kDegree);
  FParameters.SetStandardParallel_2(60 * kDegree);
  TGIS_CSProjEuler::PrepareParams();
}

// The call to PrepareParams is virtual, so from the body of a derived constructor it reaches that
// class's own override and limits. The mode and parallels are stored first because the preparation
// reads them.
void TGIS_CSProjEuler::UseMode(Mode _mode, double _phi1_deg, double _phi2_deg) {
  Q_mode = _mode;
  FParameters.SetStandardParallel_1(_phi1_deg * kDegree);
  FParameters.SetStandardParallel_2(_phi2_deg * kDegree);
  PrepareParams();
}

void TGIS_CSProjEuler::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double phi1 = FParameters.GetStandardParallel_1();
  const double phi2 = FParameters.GetStandardParallel_2();
  const double sig = (phi1 + phi2) / 2;
  // Negative when the first parallel is the larger, as with Vitkovsky's 60 and 30. The formulas
  // below use del only in cosines and in ratios such as sin(del)/del, so its sign does not matter.
  const double del = (phi2 - phi1) / 2;
  Q_sig = sig;
  // Equal parallels make del zero, and parallels mirrored about the equator, such as -30 and 30,
  // make sig zero; either leads to a division by zero in formulas below.
  if (std::fabs(del) < 1e-7 || std::fabs(sig) < 1e-7) {
    RejectParameters();
    return;
  }
  switch (Q_mode) {
    case kEuler:
      // With parallels 30 and 60, sig is 45 degrees, Q_rho_c about 1.780 and the radius at
      // latitude 45 about 0.994. Q_rho_0 is the radius at the latitude of origin, which puts y = 0
      // there on the central meridian.
      Q_n = std::sin(sig) * std::sin(del) / del;
      Q_rho_c = (del / 2) / (std::tan(del / 2) * std::tan(sig)) + sig;
      Q_rho_0 = Q_rho_c - P_phi0;
      break;
    case kMurdoch1:
      Q_n = std::sin(sig);
      Q_rho_c = std::sin(del) / (del * std::tan(sig)) + sig;
      Q_rho_0 = Q_rho_c - P_phi0;
      break;
    case kMurdoch2: {
      const double cs = std::sqrt(std::cos(del));
      Q_n = std::sin(sig) * cs;
      Q_rho_c = cs / std::tan(sig);
      Q_rho_0 = Q_rho_c + std::tan(sig - P_phi0);
      break;
    }
    case kMurdoch3:
      Q_n = std::sin(sig) * std::sin(del) * std::tan(del) / (del * del);
      Q_rho_c = del / (std::tan(sig) * std::tan(del)) + sig;
      Q_rho_0 = Q_rho_c - P_phi0;
      break;
    case kPerspective:
      Q_n = std::sin(sig);
      Q_c2 = std::cos(del);
      Q_c1 = 1 / std::tan(sig);
      // Farther than a quarter turn from the mean parallel the tangent is on its next branch: a
      // mean of 37.5 with an origin at -60 is 97.5 degrees apart and is refused.
      if (std::fabs(P_phi0 - sig) - 1e-10 >= kHalfPi) {
        RejectParameters();
        return;
      }
      Q_rho_0 = Q_c2 * (Q_c1 - std::tan(P_phi0 - sig));
      break;
    case kTissot: {
      const double cs = std::cos(del);
      Q_n = std::sin(sig);
      Q_rho_c = Q_n / cs + cs / Q_n;
      Q_rho_0 = std::sqrt((Q_rho_c - 2 * std::sin(P_phi0)) / Q_n);
      break;
    }
    case kVitkovsky1: {
      const double cs = std::tan(del);
      Q_n = cs * std::sin(sig) / del;
      Q_rho_c = del / (cs * std::tan(sig)) + sig;
      Q_rho_0 = Q_rho_c - P_phi0;
      break;
    }
  }
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), GIS_DEG_179_99, sig, GIS_DEG_179_99,
                             -GIS_DEG_89_99, GIS_DEG_89_99);
  ProjectBeyondValidity();
}

void TGIS_CSProjEuler::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The tangent of Murdoch's second and of the perspective names a place only within a quarter
  // turn of the mean parallel; beyond it the arcs' radius comes round again.
  const bool tangent = Q_mode == kMurdoch2 || Q_mode == kPerspective;
  if (tangent && std::fabs(phi - Q_sig) >= kHalfPi) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  double rho;
  if (Q_mode == kMurdoch2)
    rho = Q_rho_c + std::tan(Q_sig - phi);
  else if (Q_mode == kPerspective)
    rho = Q_c2 * (Q_c1 - std::tan(phi - Q_sig));
  else
    rho = Q_rho_c - phi;
  // An arc past the cone's apex: its points lie on the arc of another place, which the inverse
  // (that takes the radius as a distance) names.
  if (Q_n > 0 ? rho < 0 : rho > 0) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double theta = Q_n * lam;
  ForwardEpilogue(_coords, rho * std::sin(theta), Q_rho_0 - rho * std::cos(theta));
}

void TGIS_CSProjEuler::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  y = Q_rho_0 - y;
  double rho = std::hypot(x, y);
  // hypot loses the negative sign that a southern cone gives its radius. Negating rho, x and y
  // together restores the forward's values, so atan2 returns Q_n * lam and not an angle half a
  // turn away.
  if (Q_n < 0) {
    rho = -rho;
    x = -x;
    y = -y;
  }
  const double lam = std::atan2(x, y) / Q_n;
  double phi;
  // Solves the forward's radius formula for phi. In the two tangent modes the arc tangent keeps
  // the result within a quarter turn of the mean parallel, the range the forward accepts.
  if (Q_mode == kMurdoch2)
    phi = Q_sig - std::atan(rho - Q_rho_c);
  else if (Q_mode == kPerspective)
    phi = std::atan(Q_c1 - rho / Q_c2) + Q_sig;
  else
    phi = Q_rho_c - rho;
  InverseEpilogue(_coords, lam, phi);
}

TGIS_CSProjTissot::TGIS_CSProjTissot(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseMode(kTissot, 29.5, 45.5);
}

TGIS_CSProjMurdoch_I::TGIS_CSProjMurdoch_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseMode(kMurdoch1, 29.5, 45.5);
}

TGIS_CSProjMurdoch_II::TGIS_CSProjMurdoch_II(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseMode(kMurdoch2, 29.5, 45.5);
}

void TGIS_CSProjMurdoch_II::PrepareParams() {
  TGIS_CSProjEuler::PrepareParams();
  if (bParamsUnusable) return;
  // tan(sigma - phi) runs off towards the far pole: the latitudes stop 35 degrees short of it.
  const double latMin = Q_sig >= 0 ? -kDeg_34_99 : -GIS_DEG_89_99;
  // The range is mirrored for a southern mean. With the default mean of 37.5 the far limit is
  // -34.99, which holds the tangent's argument to 72.49 degrees.
  const double latMax = Q_sig >= 0 ? GIS_DEG_89_99 : kDeg_34_99;
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), GIS_DEG_179_99, Q_sig, GIS_DEG_89_99,
                             latMin, latMax);
  ProjectBeyondValidity();
}

TGIS_CSProjMurdoch_III::TGIS_CSProjMurdoch_III(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseMode(kMurdoch3, 29.5, 45.5);
}

TGIS_CSProjVitkovsky_I::TGIS_CSProjVitkovsky_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseMode(kVitkovsky1, 60, 30);
}

TGIS_CSProjPerspectiveConic::TGIS_CSProjPerspectiveConic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseMode(kPerspective, 29.5, 45.5);
}

// The base has to prepare first: it computes Q_sig, whose sign chooses the longitude limit, and
// sets the extent that is replaced here.
void TGIS_CSProjPerspectiveConic::PrepareParams() {
  TGIS_CSProjEuler::PrepareParams();
  if (bParamsUnusable) return;
  // The perspective ray grows without bound 90 degrees from the mean parallel.
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(),
                             Q_sig >= 0 ? GIS_DEG_179_99 : GIS_DEG_89_99, Q_sig, kDeg_69_99,
                             -GIS_DEG_89_99, GIS_DEG_89_99);
  ProjectBeyondValidity();
}
