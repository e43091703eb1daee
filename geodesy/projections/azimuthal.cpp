#include "geodesy/projections/azimuthal.h"

#include <algorithm>
#include <limits>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/karney_geodesic.h"
#include "geodesy/projections/place_from_centre.h"

namespace {

using geodesy::Aspect;

constexpr double kDeg0_01 = 0.00017453292519943296;
constexpr double kDeg69_99 = 1.2215559434708312;
constexpr double kDeg169_99 = 2.966885195465161;
// Gnomonic points whose cos z falls below this (the horizon, 90 degrees from the centre, within
// rounding) fail: their image lies at infinity or on the far side.
constexpr double kGnomonicHorizon = 1e-10;
// Roundings of the polar radius's square a plane point on the polar equal-area map's rim carries.
constexpr double kRimRoundings = 4;

constexpr TGIS_CSProjParameterSet kAzimuthalParameters = {gppCentralMeridian, gppLatitudeOfOrigin,
                                                          gppFalseEasting, gppFalseNorthing};

bool IsPolar(Aspect _a) { return _a == Aspect::NorthPolar || _a == Aspect::SouthPolar; }

}  // namespace

geodesy::Aspect geodesy::AspectOf(double _phi0, double _tolerance) {
  if (std::fabs(std::fabs(_phi0) - kHalfPi) < _tolerance)
    return _phi0 < 0 ? Aspect::SouthPolar : Aspect::NorthPolar;
  return std::fabs(_phi0) < _tolerance ? Aspect::Equatorial : Aspect::Oblique;
}

// ---------------------------------------------------------------------------------------------
// Lambert azimuthal equal-area

TGIS_CSProjLambertAzimuthalEqualArea::TGIS_CSProjLambertAzimuthalEqualArea(int _epsg,
                                                                           std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeAzimuthal, kAzimuthalParameters, geodesy::Figures::EllipsoidAndSphere,
            "(Lambert)");
  TGIS_CSProjLambertAzimuthalEqualArea::PrepareParams();
}

void TGIS_CSProjLambertAzimuthalEqualArea::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_mode = geodesy::AspectOf(P_phi0, 1e-10);
  const double sinphi0 = std::sin(P_phi0);
  if (P_es != 0) {
    Q_qp = AuthalicQ(1, P_e, P_one_es);
    Q_apa = AuthalicCoefficients(P_es);
    switch (Q_mode) {
      case Aspect::NorthPolar:
      case Aspect::SouthPolar:
        Q_dd = 1;
        break;
      case Aspect::Equatorial:
        Q_rq = std::sqrt(0.5 * Q_qp);
        Q_dd = 1 / Q_rq;
        Q_xmf = 1;
        Q_ymf = 0.5 * Q_qp;
        break;
      case Aspect::Oblique:
        Q_rq = std::sqrt(0.5 * Q_qp);
        Q_sinb1 = AuthalicQ(sinphi0, P_e, P_one_es) / Q_qp;
        Q_cosb1 = std::sqrt(1 - Q_sinb1 * Q_sinb1);
        Q_dd = std::cos(P_phi0) / (std::sqrt(1 - P_es * sinphi0 * sinphi0) * Q_rq * Q_cosb1);
        Q_ymf = Q_rq / Q_dd;
        Q_xmf = Q_rq * Q_dd;
        break;
    }
  } else if (Q_mode == Aspect::Oblique) {
    Q_sinph0 = sinphi0;
    Q_cosph0 = std::cos(P_phi0);
  }
  const double lon0 = FParameters.GetCentralMeridian();
  if (Q_mode == Aspect::NorthPolar)
    SetValidityBounded(lon0, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, 45 * kDegree,
                       GIS_DEG_179_99, kDeg0_01, GIS_DEG_89_99);
  else if (Q_mode == Aspect::SouthPolar)
    SetValidityBounded(lon0, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, -45 * kDegree,
                       GIS_DEG_179_99, -GIS_DEG_89_99, -kDeg0_01);
  else
    SetValidityBounded(lon0, kDeg169_99, -GIS_DEG_179_99, GIS_DEG_179_99,
                       FParameters.GetLatitudeOfOrigin(), GIS_DEG_89_99, -GIS_DEG_179_99,
                       GIS_DEG_179_99);
  // The extent is where the map is drawn, not where the formula holds: every aspect maps the
  // whole globe but the point opposite its centre (the other pole of a polar aspect), so a
  // point beyond the extent is projected where it lies (not moved to the extent's edge, which
  // put the far hemisphere on one spot or, polar, the whole other hemisphere on the equator),
  // and the opposite point fails in the formula.
  ProjectBeyondValidity();
}

void TGIS_CSProjLambertAzimuthalEqualArea::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double sinlam = std::sin(lam), coslam = std::cos(lam);
  double x = 0, y = 0;
  if (P_es != 0) {
    // q's gap below the pole's (the north's for a north polar map, the south's for a south
    // polar one, the one of the place's hemisphere otherwise): the square of the polar radius,
    // and the authalic latitude's sine and cosine, which keep their digits next to a pole.
    double q = 0, sinb = 0, cosb = 0, t = 0;
    if (!IsPolar(Q_mode)) {
      const double g = AuthalicQGap(std::fabs(phi), P_e, P_one_es) / Q_qp;
      sinb = std::copysign(1 - g, phi);
      cosb = std::sqrt(g * (2 - g));
    }
    switch (Q_mode) {
      case Aspect::NorthPolar:
        q = AuthalicQGap(phi, P_e, P_one_es);
        t = phi + kHalfPi;
        break;
      case Aspect::SouthPolar:
        q = AuthalicQGap(-phi, P_e, P_one_es);
        t = phi - kHalfPi;
        break;
      case Aspect::Equatorial:
        t = 1 + cosb * coslam;
        break;
      case Aspect::Oblique:
        t = 1 + Q_sinb1 * sinb + Q_cosb1 * cosb * coslam;
        break;
    }
    if (std::fabs(t) < 1e-10) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    if (IsPolar(Q_mode)) {
      if (q > 0) {
        const double rho = std::sqrt(q);
        x = rho * sinlam;
        y = Q_mode == Aspect::NorthPolar ? -rho * coslam : rho * coslam;
      }
    } else {
      const double h = std::sqrt(2 / t);
      x = Q_xmf * h * cosb * sinlam;
      y = Q_mode == Aspect::Equatorial ? Q_ymf * h * sinb
                                       : Q_ymf * h * (Q_cosb1 * sinb - Q_sinb1 * cosb * coslam);
    }
  } else {
    const double sinphi = std::sin(phi), cosphi = std::cos(phi);
    if (IsPolar(Q_mode)) {
      if (std::fabs(phi + P_phi0) < 1e-10) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      const bool north = Q_mode == Aspect::NorthPolar;
      const double r =
          north ? 2 * std::sin(kQuarterPi - phi / 2) : 2 * std::cos(kQuarterPi - phi / 2);
      x = r * sinlam;
      y = north ? -r * coslam : r * coslam;
    } else {
      const double t = Q_mode == Aspect::Equatorial
                           ? 1 + cosphi * coslam
                           : 1 + Q_sinph0 * sinphi + Q_cosph0 * cosphi * coslam;
      if (t <= 1e-10) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      const double k = std::sqrt(2 / t);
      x = k * cosphi * sinlam;
      y = Q_mode == Aspect::Equatorial ? k * sinphi
                                       : k * (Q_cosph0 * sinphi - Q_sinph0 * cosphi * coslam);
    }
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjLambertAzimuthalEqualArea::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = 0, phi = P_phi0;
  if (P_es != 0) {
    double ab;
    if (IsPolar(Q_mode)) {
      if (Q_mode == Aspect::NorthPolar) y = -y;
      const double q = x * x + y * y;
      if (q == 0) {
        InverseEpilogue(_coords, 0, P_phi0);
        return;
      }
      // The square of the polar radius is q's gap below the pole's. The other pole is the
      // disc's rim, along which the gap peaks at 2 qp: a point on it within its roundings (of the
      // point, the false origin, the square) is that pole, as the places nearer to it than that
      // have no other image.
      const double plane = std::max(std::fabs(P_x0), std::fabs(P_y0)) * P_ra;
      const double rounding =
          kRimRoundings * std::numeric_limits<double>::epsilon() * (q + 2 * std::sqrt(q) * plane);
      const double north =
          2 * Q_qp - q <= rounding ? -kHalfPi : LatitudeFromAuthalicGap(1, q, P_e, P_one_es);
      if (north == GIS_PROJ_INVALID) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      InverseEpilogue(_coords, std::atan2(x, y), Q_mode == Aspect::SouthPolar ? -north : north);
      return;
    } else {
      x /= Q_dd;
      y *= Q_dd;
      const double rho = std::hypot(x, y);
      if (rho < 1e-10) {
        InverseEpilogue(_coords, 0, P_phi0);
        return;
      }
      double s = 0.5 * rho / Q_rq;
      // A point beyond the projected disc has no position on the ellipsoid.
      if (s > 1 + 1e-10) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      s = std::min(s, 1.0);
      const double ce = 2 * std::asin(s);
      const double sinc = std::sin(ce), cosc = std::cos(ce);
      x *= sinc;
      double yp;
      if (Q_mode == Aspect::Oblique) {
        yp = rho * Q_cosb1 * cosc - y * Q_sinb1 * sinc;
        ab = cosc * Q_sinb1 + y * sinc * Q_cosb1 / rho;
      } else {
        yp = rho * cosc;
        ab = y * sinc / rho;
      }
      lam = std::atan2(x, yp);
      // The authalic latitude's sine is ab, its cosine the length of (x, yp) over rho: q's gap
      // below the pole's, qp (1 - |ab|), from the cosine keeps the digits 1 - |ab| loses next to
      // a pole. The latitude is solved from it to the last digit (the authalic series alone
      // leaves a millimetre far from the centre).
      const double cosb = std::hypot(x, yp) / rho;
      ab = std::clamp(ab, -1.0, 1.0);
      phi = LatitudeFromAuthalicGap(ab, Q_qp * cosb * cosb / (1 + std::fabs(ab)), P_e, P_one_es);
    }
  } else {
    const double r = std::hypot(x, y);
    // The rim is the place opposite the centre: a point past it within its roundings (of the
    // point and the false origin) is that place.
    const double plane = std::max(std::fabs(P_x0), std::fabs(P_y0)) * P_ra;
    if (r - 2 > kRimRoundings * std::numeric_limits<double>::epsilon() * (r + plane)) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    const double c = r >= 2 ? kPi : 2 * std::asin(r / 2);
    const double sinc = std::sin(c), cosc = std::cos(c);
    switch (Q_mode) {
      case Aspect::NorthPolar:
        y = -y;
        phi = kHalfPi - c;
        break;
      case Aspect::SouthPolar:
        phi = c - kHalfPi;
        break;
      case Aspect::Equatorial:
      case Aspect::Oblique: {
        if (r <= 1e-10) {
          InverseEpilogue(_coords, 0, P_phi0);
          return;
        }
        const bool oblique = Q_mode == Aspect::Oblique;
        const geodesy::SpherePlace place = geodesy::PlaceFromCentre(
            sinc, cosc, x / r, y / r, oblique ? Q_sinph0 : 0, oblique ? Q_cosph0 : 1);
        InverseEpilogue(_coords, place.lam, place.phi);
        return;
      }
    }
    lam = SafeArcTan2(x, y);
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// Azimuthal equidistant

TGIS_CSProjAzimuthalEquidistant::TGIS_CSProjAzimuthalEquidistant(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeAzimuthal, kAzimuthalParameters, geodesy::Figures::EllipsoidAndSphere,
            "Equal Area");
  TGIS_CSProjAzimuthalEquidistant::PrepareParams();
}

void TGIS_CSProjAzimuthalEquidistant::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_mode = geodesy::AspectOf(P_phi0, 1e-10);
  switch (Q_mode) {
    case Aspect::NorthPolar:
      Q_sinph0 = 1;
      Q_cosph0 = 0;
      break;
    case Aspect::SouthPolar:
      Q_sinph0 = -1;
      Q_cosph0 = 0;
      break;
    case Aspect::Equatorial:
      Q_sinph0 = 0;
      Q_cosph0 = 1;
      break;
    case Aspect::Oblique:
      Q_sinph0 = std::sin(P_phi0);
      Q_cosph0 = std::cos(P_phi0);
      break;
  }
  if (P_es != 0) {
    Q_en = MeridianCoefficients(P_es);
    if (Q_mode == Aspect::NorthPolar) {
      Q_Mp = MeridianDistance(kHalfPi, 1, 0, Q_en);
    } else if (Q_mode == Aspect::SouthPolar) {
      Q_Mp = MeridianDistance(-kHalfPi, -1, 0, Q_en);
    } else {
      Q_f = 1 - std::sqrt(P_one_es);
    }
  }
  const double lon0 = FParameters.GetCentralMeridian();
  const double lat0 = FParameters.GetLatitudeOfOrigin();
  switch (Q_mode) {
    case Aspect::NorthPolar:
      SetValidityBounded(lon0, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, 0, GIS_DEG_179_99,
                         -GIS_DEG_59_99, GIS_DEG_89_99);
      break;
    case Aspect::SouthPolar:
      SetValidityBounded(lon0, GIS_DEG_179_99, -GIS_DEG_179_99, GIS_DEG_179_99, 0, GIS_DEG_179_99,
                         -GIS_DEG_89_99, GIS_DEG_59_99);
      break;
    case Aspect::Equatorial:
      SetValidityBounded(lon0, GIS_DEG_89_99, -GIS_DEG_179_99, GIS_DEG_179_99, lat0, GIS_DEG_89_99,
                         -GIS_DEG_89_99, GIS_DEG_89_99);
      break;
    case Aspect::Oblique:
      // Longitudes around the central meridian wherever it lies: bounds at +-89.99 degrees
      // absolute would clamp a centre further east or west onto them.
      SetValidityBounded(lon0, kDeg69_99, -GIS_DEG_179_99, GIS_DEG_179_99, lat0, kDeg69_99,
                         -GIS_DEG_89_99, GIS_DEG_89_99);
      break;
  }
  // As for the equal-area azimuthal: the map reaches the whole globe but the point opposite its
  // centre, which the formulas refuse (or, on the ellipsoid, a geodesic that does not settle).
  ProjectBeyondValidity();
}

void TGIS_CSProjAzimuthalEquidistant::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double sinlam = std::sin(lam);
  double coslam = std::cos(lam);
  const double sinphi = std::sin(phi), cosphi = std::cos(phi);
  double x = 0, y = 0;
  if (P_es != 0) {
    if (IsPolar(Q_mode)) {
      const double rho = std::fabs(Q_Mp - MeridianDistance(phi, sinphi, cosphi, Q_en));
      x = rho * sinlam;
      y = Q_mode == Aspect::NorthPolar ? -rho * coslam : rho * coslam;
    } else if (std::fabs(lam) >= 1e-10 || std::fabs(phi - P_phi0) >= 1e-10) {
      // Distance and azimuth of the geodesic from the centre: a series would drift by metres
      // towards the edge of the extent.
      const geodesy::Geodesic line = geodesy::KarneyInverse(Q_f, P_phi0, phi, lam);
      x = line.distance * std::sin(line.azimuth);
      y = line.distance * std::cos(line.azimuth);
    }
  } else if (IsPolar(Q_mode)) {
    if (Q_mode == Aspect::NorthPolar) {
      phi = -phi;
      coslam = -coslam;
    }
    if (std::fabs(phi - kHalfPi) < 1e-10) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    const double rho = phi + kHalfPi;
    x = rho * sinlam;
    y = rho * coslam;
  } else {
    const double cosz = Q_mode == Aspect::Equatorial
                            ? cosphi * coslam
                            : Q_sinph0 * sinphi + Q_cosph0 * cosphi * coslam;
    if (std::fabs(std::fabs(cosz) - 1) < 1e-10) {
      if (cosz < 0) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
    } else {
      const double z = std::acos(cosz);
      const double k = z / std::sin(z);
      x = k * cosphi * sinlam;
      y = Q_mode == Aspect::Equatorial ? k * sinphi
                                       : k * (Q_cosph0 * sinphi - Q_sinph0 * cosphi * coslam);
    }
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjAzimuthalEquidistant::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double c = std::hypot(x, y);
  double lam = 0, phi = P_phi0;
  if (P_es != 0) {
    if (c < 1e-10) {
      InverseEpilogue(_coords, 0, P_phi0);
      return;
    }
    if (IsPolar(Q_mode)) {
      const bool south = Q_mode == Aspect::SouthPolar;
      phi = InverseMeridianDistance(south ? Q_Mp + c : Q_Mp - c, P_es, Q_en);
      lam = south ? std::atan2(x, y) : std::atan2(x, -y);
    } else {
      const geodesy::GeodesicEnd end = geodesy::KarneyDirect(Q_f, P_phi0, {c, std::atan2(x, y)});
      phi = end.latitude;
      lam = end.longitude;
    }
  } else {
    if (c > kPi) {
      if (c - 1e-10 > kPi) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      c = kPi;
    }
    if (c < 1e-10) {
      InverseEpilogue(_coords, 0, P_phi0);
      return;
    }
    const double sinc = std::sin(c), cosc = std::cos(c);
    switch (Q_mode) {
      case Aspect::Equatorial:
      case Aspect::Oblique: {
        const bool oblique = Q_mode == Aspect::Oblique;
        const geodesy::SpherePlace place = geodesy::PlaceFromCentre(
            sinc, cosc, x / c, y / c, oblique ? Q_sinph0 : 0, oblique ? Q_cosph0 : 1);
        lam = place.lam;
        phi = place.phi;
        break;
      }
      case Aspect::SouthPolar:
        lam = std::atan2(x, y);
        phi = c - kHalfPi;
        break;
      case Aspect::NorthPolar:
        lam = std::atan2(x, -y);
        phi = kHalfPi - c;
        break;
    }
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// Gnomonic

TGIS_CSProjGnomic::TGIS_CSProjGnomic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeAzimuthal, kAzimuthalParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjGnomic::PrepareParams();
}

void TGIS_CSProjGnomic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_mode = geodesy::AspectOf(P_phi0, 1e-10);
  Q_sinph0 = std::sin(P_phi0);
  Q_cosph0 = std::cos(P_phi0);
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_59_99, FParameters.GetLatitudeOfOrigin(),
              GIS_DEG_59_99);
  // The formula refuses the horizon and what lies beyond it; a point moved to the
  // extent's edge instead would be drawn where another point belongs (the far side of the globe
  // onto the edge of the map).
  ProjectBeyondValidity();
}

void TGIS_CSProjGnomic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double sinphi = std::sin(phi), cosphi = std::cos(phi), coslam = std::cos(lam);
  double cosz = 0;
  switch (Q_mode) {
    case Aspect::NorthPolar:
      cosz = sinphi;
      break;
    case Aspect::SouthPolar:
      cosz = -sinphi;
      break;
    case Aspect::Equatorial:
      cosz = cosphi * coslam;
      break;
    case Aspect::Oblique:
      cosz = Q_sinph0 * sinphi + Q_cosph0 * cosphi * coslam;
      break;
  }
  if (cosz < kGnomonicHorizon) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double k = 1 / cosz;
  double y = 0;
  switch (Q_mode) {
    case Aspect::NorthPolar:
      y = -k * cosphi * coslam;
      break;
    case Aspect::SouthPolar:
      y = k * cosphi * coslam;
      break;
    case Aspect::Equatorial:
      y = k * sinphi;
      break;
    case Aspect::Oblique:
      y = k * (Q_cosph0 * sinphi - Q_sinph0 * cosphi * coslam);
      break;
  }
  ForwardEpilogue(_coords, k * cosphi * std::sin(lam), y);
}

void TGIS_CSProjGnomic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double r = std::hypot(x, y);
  if (r <= 1e-10) {
    InverseEpilogue(_coords, 0, P_phi0);
    return;
  }
  const double z = std::atan(r);
  const double sinz = std::sin(z), cosz = std::cos(z);
  double phi = 0;
  switch (Q_mode) {
    case Aspect::NorthPolar:
      y = -y;
      phi = kHalfPi - z;
      break;
    case Aspect::SouthPolar:
      phi = z - kHalfPi;
      break;
    case Aspect::Equatorial:
    case Aspect::Oblique: {
      // Latitude and longitude from the point's direction, both from sine and cosine: an
      // arcsine would lose half its digits next to a pole.
      const double sinphi = cosz * Q_sinph0 + y * sinz * Q_cosph0 / r;
      const double along = cosz * Q_cosph0 - y * sinz * Q_sinph0 / r;
      const double across = x * sinz / r;
      InverseEpilogue(_coords, std::atan2(across, along),
                      std::atan2(sinphi, std::hypot(across, along)));
      return;
    }
  }
  InverseEpilogue(_coords, std::atan2(x, y), phi);
}

// ---------------------------------------------------------------------------------------------
// Airy

TGIS_CSProjAiry::TGIS_CSProjAiry(int _epsg, std::string_view _wkt) : ProjectionClass(_epsg, _wkt) {
  SetTraits(
      gisProjectionTypeMiscellanous,
      {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing, gppAzimuth},
      geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjAiry::PrepareParams();
}

void TGIS_CSProjAiry::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_am1 = FParameters.GetAzimuth();
  const double beta =
      Q_am1 > 0 && Q_am1 < kQuarterPi ? (kHalfPi - kQuarterPi) / 2 : (kHalfPi - Q_am1) / 2;
  if (std::fabs(beta) < 1e-7) {
    Q_Cb = -0.5;
  } else {
    const double t = std::tan(beta);
    Q_Cb = std::log(std::cos(beta)) / (t * t);
  }
  Q_mode = geodesy::AspectOf(P_phi0, 1e-7);
  Q_p_halfpi = Q_mode == Aspect::SouthPolar ? -kHalfPi : kHalfPi;
  Q_sinph0 = std::sin(P_phi0);
  Q_cosph0 = std::cos(P_phi0);
}

void TGIS_CSProjAiry::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double sinlam = std::sin(lam), coslam = std::cos(lam);
  double x = 0, y = 0;
  if (IsPolar(Q_mode)) {
    double z = std::fabs(Q_p_halfpi - phi);
    if (z - 1e-7 > kHalfPi) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    z /= 2;
    if (z > 1e-7) {
      const double t = std::tan(z);
      const double r = -2 * (std::log(std::cos(z)) / t + t * Q_Cb);
      x = r * sinlam;
      y = Q_mode == Aspect::NorthPolar ? -r * coslam : r * coslam;
    }
  } else {
    const double sinphi = std::sin(phi), cosphi = std::cos(phi);
    const double cosz = Q_mode == Aspect::Equatorial
                            ? cosphi * coslam
                            : Q_sinph0 * sinphi + Q_cosph0 * cosphi * coslam;
    if (cosz < -1e-7) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    const double s = 1 - cosz;
    double K;
    if (std::fabs(s) > 1e-7) {
      const double t = 0.5 * (1 + cosz);
      K = -std::log(t) / s - Q_Cb / t;
    } else {
      K = 0.5 - Q_Cb;
    }
    x = K * cosphi * sinlam;
    y = Q_mode == Aspect::Equatorial ? K * sinphi
                                     : K * (Q_cosph0 * sinphi - Q_sinph0 * cosphi * coslam);
  }
  ForwardEpilogue(_coords, x, y);
}
