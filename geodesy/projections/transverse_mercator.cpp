#include "geodesy/projections/transverse_mercator.h"

#include <algorithm>
#include <array>

#include "geodesy/angle_constants.h"

namespace {

// How far east or west (in units of the semi-major axis times the scale factor, about 4,460 km)
// Krueger's series are taken back: within it they lie within 2e-8 m of the closed form; beyond it
// they part from it by micrometres, by metres 70 degrees out, and run off past 80 degrees. The
// closed form, a few Newton steps, answers beyond.
constexpr double kSeriesFarthestEasting = 0.7;
// Forward, the series are taken within this longitude (radians, 37.2 degrees) of the central
// meridian or of its far side, where a place lies within that easting; their own easting cannot
// tell, as diverging series may put a far place anywhere.
constexpr double kSeriesFarthestLongitude = 0.65;
// The series (in the third flattening, to its sixth power) hold so on figures as flat as the
// earth's (an inverse flattening of 290 or more: every registered ellipsoid); on flatter ones
// they part from the map by micrometres next to the central meridian, by metres 40 degrees out,
// and the closed form answers everywhere.
constexpr double kSeriesFlattest = 1 / 290.0;
constexpr double kSeriesLargestEs = kSeriesFlattest * (2 - kSeriesFlattest);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transverse Mercator

TGIS_CSProjTransverseMercator::TGIS_CSProjTransverseMercator(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting,
                                           gppFalseNorthing, gppScaleFactor});
  TGIS_CSProjTransverseMercator::PrepareParams();
}

void TGIS_CSProjTransverseMercator::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  if (P_es != 0) {
    Q_kruger.Prepare(P_es, P_k0, P_phi0);
    Q_exact.Prepare(P_es, P_k0, P_phi0);
    const bool series = P_es <= kSeriesLargestEs;
    // No longitude or easting is within a negative reach: the closed form takes every point.
    Q_seriesLongitude = series ? kSeriesFarthestLongitude : -1;
    Q_seriesEasting = series ? kSeriesFarthestEasting * P_k0 : -1;
  } else {
    Q_esp = P_k0;
  }
  SetValidityBounded(FParameters.GetCentralMeridian(), GIS_DEG_79_99, -GIS_DEG_179_99,
                     GIS_DEG_179_99, 0, GIS_DEG_89_99, -GIS_DEG_89_99, GIS_DEG_89_99);
  // The ellipsoid's map holds over the whole globe, on round the far side of the central
  // meridian's great circle; the sphere's but at the two points of the equator a quarter turn
  // from the central meridian, where it runs off to infinity and which it refuses. The extent
  // stays where the map is drawn, and a point beyond it is projected where it lies.
  ProjectBeyondWindow(kHalfPi);
}

void TGIS_CSProjTransverseMercator::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double x = 0, y = 0;
  if (P_es != 0) {
    TGIS_Point xy;
    const double away = std::fabs(lam);
    if (!(away <= Q_seriesLongitude || away >= kPi - Q_seriesLongitude
              ? Q_kruger.Forward(lam, phi, xy)
              : Q_exact.Forward(lam, phi, xy))) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    x = xy.X;
    y = xy.Y;
  } else {
    const double b = std::cos(phi) * std::sin(lam);
    if (std::fabs(std::fabs(b) - 1) <= 1e-10) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    // atanh(b) as an arc sine over the root of 1 - b^2 taken from its own terms: next to the
    // points of divergence b rounds within an ulp of 1, which the logarithm of the ratio turns
    // into centimetres.
    x = Q_esp * std::asinh(b / std::hypot(std::sin(phi), std::cos(phi) * std::cos(lam)));
    // The angle along the central great circle, from its own sine and cosine: the equator's
    // images stay exactly on it (a cosine of the ratio of two roundings would put them
    // decimetres off), on round the far side too.
    double u = std::atan2(std::fabs(std::sin(phi)), std::cos(phi) * std::cos(lam));
    if (phi < 0) u = -u;
    y = Q_esp * (u - P_phi0);
  }
  // Neither map leaves an error behind the prologue's: only the place is left to check.
  if (const int outcome = ForwardPlace(_coords, x, y)) Fail(_coords, outcome);
}

void TGIS_CSProjTransverseMercator::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = 0, phi = 0;
  if (P_es != 0) {
    TGIS_Point answer;
    if (!(std::fabs(x) <= Q_seriesEasting ? Q_kruger.Inverse(x, y, answer)
                                          : Q_exact.Inverse(x, y, answer))) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    lam = answer.X;
    phi = answer.Y;
  } else {
    // The isometric distance from the central great circle and the angle along it give the
    // place by two arc tangents, which keep full precision at the equator and the poles and
    // hold on round the far side of the globe.
    const double g = std::sinh(x / Q_esp);
    const double along = P_phi0 + y / Q_esp;
    const double sin_along = std::sin(along), cos_along = std::cos(along);
    phi = std::atan2(sin_along, std::hypot(g, cos_along));
    lam = (g == 0 && cos_along == 0) ? 0 : std::atan2(g, cos_along);
  }
  InverseEpilogue(_coords, lam, phi);
}

namespace {

// Points taken a block at a time: the coordinates in columns stay on the stack.
constexpr std::size_t kBlock = 64;

}  // namespace

void TGIS_CSProjTransverseMercator::Project3D_Array(std::span<TGIS_Point3D> _coords,
                                                    std::span<int> _outcomes) {
  PrepareIfModified();
  // The sphere, and figures too flat for the series, are answered point by point.
  if (P_es == 0 || Q_seriesLongitude < 0) {
    TGIS_CSProjAbstract::Project3D_Array(_coords, _outcomes);
    return;
  }
  std::array<double, kBlock> lam, phi, x, y;
  for (std::size_t start = 0; start < _coords.size(); start += kBlock) {
    const std::span<TGIS_Point3D> block =
        _coords.subspan(start, std::min(kBlock, _coords.size() - start));
    const std::span<int> outcomes = _outcomes.subspan(start, block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
      lam[i] = phi[i] = 0;
      if (outcomes[i] != GIS_PROJ_ERROR_NONE) continue;
      outcomes[i] = ForwardFrame(block[i], lam[i], phi[i]);
      if (outcomes[i] != GIS_PROJ_ERROR_NONE) block[i].X = block[i].Y = GIS_PROJ_INVALID;
    }
    Q_kruger.ForwardNear({lam.data(), block.size()}, {phi.data(), block.size()},
                         {x.data(), block.size()}, {y.data(), block.size()});
    for (std::size_t i = 0; i < block.size(); ++i) {
      if (outcomes[i] != GIS_PROJ_ERROR_NONE) continue;
      if (std::isnan(x[i])) {
        Project3D_Ref(block[i]);
        outcomes[i] = FError;
      } else if ((outcomes[i] = ForwardPlace(block[i], x[i], y[i])) != GIS_PROJ_ERROR_NONE) {
        block[i].X = block[i].Y = GIS_PROJ_INVALID;
      }
    }
  }
  if (!_outcomes.empty()) FError = _outcomes.back();
}

void TGIS_CSProjTransverseMercator::Unproject3D_Array(std::span<TGIS_Point3D> _coords,
                                                      std::span<int> _outcomes) {
  PrepareIfModified();
  if (P_es == 0 || Q_seriesEasting < 0) {
    TGIS_CSProjAbstract::Unproject3D_Array(_coords, _outcomes);
    return;
  }
  std::array<double, kBlock> x, y, lam, phi;
  for (std::size_t start = 0; start < _coords.size(); start += kBlock) {
    const std::span<TGIS_Point3D> block =
        _coords.subspan(start, std::min(kBlock, _coords.size() - start));
    const std::span<int> outcomes = _outcomes.subspan(start, block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
      x[i] = y[i] = 0;
      if (outcomes[i] != GIS_PROJ_ERROR_NONE) continue;
      outcomes[i] = InverseFrame(block[i], x[i], y[i]);
      if (outcomes[i] != GIS_PROJ_ERROR_NONE) block[i].X = block[i].Y = GIS_PROJ_INVALID;
    }
    Q_kruger.InverseNear({x.data(), block.size()}, {y.data(), block.size()},
                         {lam.data(), block.size()}, {phi.data(), block.size()});
    for (std::size_t i = 0; i < block.size(); ++i) {
      if (outcomes[i] != GIS_PROJ_ERROR_NONE) continue;
      if (std::isnan(lam[i])) {
        Unproject3D_Ref(block[i]);
        outcomes[i] = FError;
      } else if ((outcomes[i] = InversePlace(block[i], lam[i], phi[i])) != GIS_PROJ_ERROR_NONE) {
        block[i].X = block[i].Y = GIS_PROJ_INVALID;
      }
    }
  }
  if (!_outcomes.empty()) FError = _outcomes.back();
}

// ---------------------------------------------------------------------------------------------
// South oriented

TGIS_CSProjTransverseMercatorSouthOriented::TGIS_CSProjTransverseMercatorSouthOriented(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetAxisSigns(-1, -1);
}

// ---------------------------------------------------------------------------------------------
// Universal Transverse Mercator

TGIS_CSProjUniversalTransverseMercator::TGIS_CSProjUniversalTransverseMercator(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppZone};
  FDescription = "(UTM)";
  TGIS_CSProjUniversalTransverseMercator::PrepareParams();
}

int32_t TGIS_CSProjUniversalTransverseMercator::ZoneOf(double _lon, double _lat) {
  // Clamped while still a float, so no value converts to an integer out of range.
  const double z = std::floor((AdjustLongitude(_lon) + kPi) * 30 / kPi) + 1;
  int32_t zone = static_cast<int32_t>(std::clamp(z, 1.0, 60.0));
  return _lat < 0 ? -zone : zone;
}

double TGIS_CSProjUniversalTransverseMercator::ZoneCentralMeridian(int32_t _zone) {
  const int32_t n = (_zone < 0 ? -_zone : _zone) - 1;
  return (n + 0.5) * kPi / 30 - kPi;
}

void TGIS_CSProjUniversalTransverseMercator::PrepareParams() {
  int32_t zone = FParameters.GetZone();
  if (zone > 60 || zone < -60) {
    zone = zone > 0 ? 60 : -60;
    FParameters.SetZone(zone);
  } else if (zone == 0) {
    RejectParameters();
    return;
  }
  FParameters.SetFalseNorthing(zone < 0 ? 10000000 : 0);
  FParameters.SetFalseEasting(500000);
  FParameters.SetCentralMeridian(ZoneCentralMeridian(zone));
  FParameters.SetLatitudeOfOrigin(0);
  FParameters.SetScaleFactor(0.9996);
  TGIS_CSProjTransverseMercator::PrepareParams();
}

void TGIS_CSProjUniversalTransverseMercator::Project3D_Ref(TGIS_Point3D& _coords) {
  if (ZoneMayBeUnset() && FParameters.GetZone() == 0 && std::isfinite(_coords.X) &&
      std::isfinite(_coords.Y)) {
    FParameters.SetZone(ZoneOf(_coords.X, _coords.Y));
    PrepareParams();
  }
  TGIS_CSProjTransverseMercator::Project3D_Ref(_coords);
}

// The zone comes from the first point taken, as one point at a time would choose it.
void TGIS_CSProjUniversalTransverseMercator::Project3D_Array(std::span<TGIS_Point3D> _coords,
                                                             std::span<int> _outcomes) {
  std::size_t first = 0;
  while (ZoneMayBeUnset() && FParameters.GetZone() == 0 && first < _coords.size()) {
    if (_outcomes[first] == GIS_PROJ_ERROR_NONE) {
      Project3D_Ref(_coords[first]);
      _outcomes[first] = FError;
    }
    ++first;
  }
  TGIS_CSProjTransverseMercator::Project3D_Array(_coords.subspan(first), _outcomes.subspan(first));
  if (!_outcomes.empty()) FError = _outcomes.back();
}
