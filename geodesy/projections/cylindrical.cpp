#include "geodesy/projections/cylindrical.h"

#include <algorithm>
#include <limits>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/near_unit_arc_sin.h"
#include "geodesy/projections/series_inverse.h"

namespace {

// A pole (within rounding) has its central cylindrical image at infinity.
constexpr double kPolarCap = 1e-10;
// How far past a pole or the meridian opposite the centre an inverse may land through rounding
// (the frame takes it back to the edge).
constexpr double kRoundingPastEdge = 1e-9;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cassini-Soldner

TGIS_CSProjCassini::TGIS_CSProjCassini(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing});
  TGIS_CSProjCassini::PrepareParams();
}

void TGIS_CSProjCassini::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  if (P_es != 0) {
    Q_en = MeridianCoefficients(P_es);
    Q_m0 = MeridianDistance(P_phi0, std::sin(P_phi0), std::cos(P_phi0), Q_en);
  }
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_79_99, 0, GIS_DEG_89_99);
  // The sphere's formulas are closed and hold over the whole globe. The ellipsoid's series is
  // the map wherever it does not fold over itself, which the forward checks point by point (as
  // far as the series inverse, PROJ's, names the place back, also beyond a quarter turn from
  // the central meridian).
  ProjectBeyondValidity();
}

TGIS_Point TGIS_CSProjCassini::EllipsoidForward(double _lam, double _phi) const {
  const double sinphi = std::sin(_phi), cosphi = std::cos(_phi);
  const double N = 1 / std::sqrt(1 - P_es * sinphi * sinphi);
  const double tn = std::tan(_phi), T = tn * tn;
  const double A = _lam * cosphi, A2 = A * A;
  const double C = P_es * cosphi * cosphi / P_one_es;
  // x = N (A - T A^3/6 - (8 - T + 8C) T A^5/120).
  return {N * A * (1 - A2 * T * (1.0 / 6 + (8 - T + 8 * C) * A2 / 120)),
          MeridianDistance(_phi, sinphi, cosphi, Q_en) -
              (Q_m0 - N * tn * A2 * (0.5 + (5 - T + 6 * C) * A2 / 24))};
}

TGIS_Point TGIS_CSProjCassini::EllipsoidSeriesInverse(double _x, double _y) {
  const double phi1 = InverseMeridianDistance(Q_m0 + _y, P_es, Q_en);
  const double tn = std::tan(phi1), T = tn * tn;
  const double s = std::sin(phi1);
  const double r = 1 / (1 - P_es * s * s);
  const double N1 = std::sqrt(r);
  const double R1 = r * P_one_es * N1;
  const double D = _x / N1, D2 = D * D;
  return {D * (1 + T * D2 * ((1 + 3 * T) * D2 / 15 - 1.0 / 3)) / std::cos(phi1),
          phi1 - (N1 * tn / R1) * D2 * (0.5 - (1 + 3 * T) * D2 / 24)};
}

bool TGIS_CSProjCassini::EllipsoidInverse(double _x, double _y, TGIS_Point& _answer) {
  // The central meridian is its own image, poles included, where Newton's steps find no slope.
  if (_x == 0) {
    _answer = {0, InverseMeridianDistance(Q_m0 + _y, P_es, Q_en)};
    return std::fabs(_answer.Y) <= kHalfPi + kRoundingPastEdge;
  }
  // The series inverse alone is off by millimetres a few degrees from the central meridian:
  // Newton's steps on the forward series take it to the place, first from the series inverse
  // (where the series fold, the place it names, as PROJ's inverse names it), else from the
  // sphere's. An answer that the forward does not take back to the point, or that lies beyond
  // half a turn from the central meridian, is not where any point of the map projects.
  const auto forward = [this](const TGIS_Point& p) { return EllipsoidForward(p.X, p.Y); };
  const auto within = [](const TGIS_Point& p) {
    return std::fabs(p.X) <= kPi + kRoundingPastEdge && std::fabs(p.Y) <= kHalfPi + kRoundingPastEdge;
  };
  if (geodesy::InvertOnTheGlobe(forward, EllipsoidSeriesInverse(_x, _y), {_x, _y}, _answer))
    return true;
  const bool bySeries = geodesy::InvertForwardSeries(
      forward, [this](const TGIS_Point& p) { return EllipsoidSeriesInverse(p.X, p.Y); },
      {_x, _y}, _answer);
  if (bySeries && within(_answer)) return true;
  const bool found = geodesy::InvertForwardSeries(
      forward, [this](const TGIS_Point& p) { return EllipsoidStart(p.X, p.Y); }, {_x, _y}, _answer);
  if (found && within(_answer)) return true;
  return geodesy::InvertAlongLine(forward, {0, P_phi0}, {_x, _y}, _answer) && within(_answer);
}

TGIS_Point TGIS_CSProjCassini::EllipsoidStart(double _x, double _y) {
  // Far from the central meridian the series inverse runs off (radians away at 70 degrees);
  // the sphere's closed inverse stays within a degree of the place. Newton starts from the
  // one whose forward comes nearer the point.
  const TGIS_Point series = EllipsoidSeriesInverse(_x, _y);
  const double D = _y + Q_m0;
  const TGIS_Point sphere{std::atan2(std::tan(_x), std::cos(D)),
                          std::asin(std::clamp(std::sin(D) * std::cos(_x), -1.0, 1.0))};
  const auto miss = [&](const TGIS_Point& _p) {
    const TGIS_Point at = EllipsoidForward(_p.X, _p.Y);
    const double d = std::hypot(at.X - _x, at.Y - _y);
    return std::isfinite(d) ? d : std::numeric_limits<double>::infinity();
  };
  return miss(sphere) < miss(series) ? sphere : series;
}

void TGIS_CSProjCassini::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  if (P_es != 0) {
    const TGIS_Point xy = EllipsoidForward(lam, phi);
    // Far from the central meridian the series folds over itself: a point that does not name
    // its own place back belongs to another place too, and is refused.
    TGIS_Point back{lam, phi};
    const bool pole = std::fabs(phi) == kHalfPi;
    if ((!pole && !EllipsoidInverse(xy.X, xy.Y, back)) || std::fabs(back.Y - phi) > 1e-9 ||
        std::fabs(AdjustLongitude(back.X - lam)) * std::cos(phi) > 1e-9) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    ForwardEpilogue(_coords, xy.X, xy.Y);
  } else {
    ForwardEpilogue(_coords, std::asin(std::cos(phi) * std::sin(lam)),
                    std::atan2(std::tan(phi), std::cos(lam)) - P_phi0);
  }
}

void TGIS_CSProjCassini::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam, phi;
  if (P_es == 0) {
    const double D = y + P_phi0;
    // The latitude from an arc tangent of the place's coordinates on the sphere, which keeps
    // its digits next to a pole where an arc sine of its sine does not.
    phi = std::atan2(std::sin(D) * std::cos(x), std::hypot(std::sin(x), std::cos(D) * std::cos(x)));
    lam = std::atan2(std::tan(x), std::cos(D));
  } else {
    TGIS_Point answer;
    if (!EllipsoidInverse(x, y, answer)) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    lam = answer.X;
    phi = answer.Y;
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// Cylindrical equal-area

TGIS_CSProjEqualAreaCylindrical::TGIS_CSProjEqualAreaCylindrical(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FRepeatsEachTurn = true;
  SetTraits(gisProjectionTypeCylindrical,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1});
  TGIS_CSProjEqualAreaCylindrical::PrepareParams();
}

void TGIS_CSProjEqualAreaCylindrical::FixStandardParallel(double _phi) {
  FParametersSet = {gppCentralMeridian, gppFalseEasting, gppFalseNorthing};
  FParameters.SetStandardParallel_1(_phi);
  TGIS_CSProjEqualAreaCylindrical::PrepareParams();
}

void TGIS_CSProjEqualAreaCylindrical::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double phits = FParameters.GetStandardParallel_1();
  double k0 = std::cos(phits);
  if (k0 < 0) {
    RejectParameters();
    return;
  }
  if (P_es != 0) {
    const double s = std::sin(phits);
    k0 /= std::sqrt(1 - P_es * s * s);
    Q_apa = AuthalicCoefficients(P_es);
    Q_qp = AuthalicQ(1, P_e, P_one_es);
  }
  P_k0 = k0;
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEqualAreaCylindrical::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double y =
      P_es != 0 ? AuthalicQ(std::sin(phi), P_e, P_one_es) / (2 * P_k0) : std::sin(phi) / P_k0;
  ForwardEpilogue(_coords, P_k0 * lam, y);
}

void TGIS_CSProjEqualAreaCylindrical::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double t = y * P_k0;
  if (std::fabs(t) - 1e-7 > 1) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  double phi;
  if (P_es != 0) {
    const double v = 2 * t / Q_qp;
    if (std::fabs(v) > 1) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    phi = LatitudeFromAuthalic(geodesy::PoleLineArcSin(v), Q_apa);
  } else {
    phi = std::fabs(t) >= 1 ? (t < 0 ? -kHalfPi : kHalfPi) : std::asin(t);
  }
  InverseEpilogue(_coords, x / P_k0, phi);
}

TGIS_CSProjBehrmann::TGIS_CSProjBehrmann(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FixStandardParallel(30 * kDegree);
}

TGIS_CSProjGallOrthographic::TGIS_CSProjGallOrthographic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FixStandardParallel(45 * kDegree);
}

// ---------------------------------------------------------------------------------------------
// Plate carree

TGIS_CSProjPlateCarree::TGIS_CSProjPlateCarree(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FRepeatsEachTurn = true;
  SetTraits(gisProjectionTypeCylindrical,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1},
            geodesy::Figures::SphereOnly, "Equidistant Cylindrical");
  TGIS_CSProjPlateCarree::PrepareParams();
}

void TGIS_CSProjPlateCarree::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
  const double rc = std::cos(FParameters.GetStandardParallel_1());
  if (rc < 0) {
    RejectParameters();
    return;
  }
  Q_rc = rc;
}

void TGIS_CSProjPlateCarree::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, Q_rc * lam, phi);
}

void TGIS_CSProjPlateCarree::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  InverseEpilogue(_coords, x / Q_rc, y);
}

// ---------------------------------------------------------------------------------------------
// Central cylindrical

TGIS_CSProjCentralCylindrical::TGIS_CSProjCentralCylindrical(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FRepeatsEachTurn = true;
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjCentralCylindrical::PrepareParams();
}

void TGIS_CSProjCentralCylindrical::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_79_99);
  // Beyond the extent's parallels a point is refused by the formula's own polar cap, or
  // projected where it lies, never moved onto the last parallel.
  ProjectBeyondValidity();
}

void TGIS_CSProjCentralCylindrical::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  if (std::fabs(std::fabs(phi) - kHalfPi) < kPolarCap) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, lam, std::tan(phi));
}

void TGIS_CSProjCentralCylindrical::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  InverseEpilogue(_coords, x, std::atan(y));
}
