#include "crs/antimeridian_cut.h"

#include <cmath>
#include <numbers>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "geodesy/units.h"

namespace crs {

namespace {

// A crossing joins the chart's two edges, at least this share of the chart's width apart on a
// cylindrical chart; a pseudo-cylindrical one narrows towards the poles, so the share is small.
constexpr double kShortestShare = 1.0 / 64;
// Bisection steps: the crossing's two points end within a 2^-60 share of the segment of the cut.
constexpr int kBisections = 60;

bool Usable(const TGIS_Point& _p) {
  return std::isfinite(_p.X) && std::isfinite(_p.Y) && std::fabs(_p.X) < 1e300 &&
         std::fabs(_p.Y) < 1e300;
}

// The chart's width: that of the image of the world, computed once per system (the extent
// tracing it takes is far dearer than a segment's test).
double ChartWidth(TGIS_CSCoordinateSystem& _cs) {
  thread_local const TGIS_CSCoordinateSystem* lastSystem = nullptr;
  thread_local int lastCode = -1;
  thread_local double lastWidth = 0;
  if (&_cs != lastSystem || _cs.EPSG() != lastCode) {
    const TGIS_Extent world = _cs.ValidityExtent();
    lastWidth = world.XMax > world.XMin && std::isfinite(world.XMax - world.XMin)
                    ? world.XMax - world.XMin
                    : 0;
    lastSystem = &_cs;
    lastCode = _cs.EPSG();
  }
  return lastWidth;
}

}  // namespace

AntimeridianCut::AntimeridianCut(TGIS_CSCoordinateSystem* _cs) : FCS(_cs) {
  if (FCS == nullptr || FCS->EPSG() == 0) return;
  const TGIS_CSUnits* units = nullptr;
  if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(FCS)) {
    FGeographic = true;
    units = geographic->Units();
  } else if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(FCS)) {
    if (projected->Geocs() != nullptr) units = projected->Geocs()->Units();
  }
  if (units == nullptr) return;
  FHalfTurn = units->FromBase(std::numbers::pi);
  if (!(FHalfTurn > 0)) return;
  const double width = FGeographic ? 2 * FHalfTurn : ChartWidth(*FCS);
  if (!(width > 0)) return;
  FShortest = width * kShortestShare;
  FActive = true;
}

const AntimeridianCut& AntimeridianCut::Of(TGIS_CSCoordinateSystem* _cs) {
  thread_local AntimeridianCut last(nullptr);
  thread_local int lastCode = 0;
  const int code = _cs != nullptr ? _cs->EPSG() : 0;
  if (last.FCS != _cs || lastCode != code) {
    last = AntimeridianCut(_cs);
    lastCode = code;
  }
  return last;
}

std::optional<TGIS_Point> AntimeridianCut::Image(double _lon, double _lat) const {
  if (FGeographic) {
    const double turn = 2 * FHalfTurn;
    double lon = std::fmod(_lon + FHalfTurn, turn);
    if (lon < 0) lon += turn;
    return TGIS_Point{lon - FHalfTurn, _lat};
  }
  const TGIS_Point p = FCS->FromGeocs({_lon, _lat});
  if (FCS->Error() != GIS_CS_ERROR_NONE || !Usable(p)) return std::nullopt;
  return p;
}

std::optional<CutCrossing> AntimeridianCut::Crossing(const TGIS_Point& _a,
                                                     const TGIS_Point& _b) const {
  if (!FActive || !Usable(_a) || !Usable(_b)) return std::nullopt;
  const double length = GisPointDistance(_a, _b);
  if (!(length > FShortest)) return std::nullopt;
  TGIS_Point ga = _a, gb = _b;
  if (!FGeographic) {
    ga = FCS->ToGeocs(_a);
    if (FCS->Error() != GIS_CS_ERROR_NONE || !Usable(ga)) return std::nullopt;
    gb = FCS->ToGeocs(_b);
    if (FCS->Error() != GIS_CS_ERROR_NONE || !Usable(gb)) return std::nullopt;
  }
  // The short way between the two places, as a path in longitude and latitude.
  const double turn = 2 * FHalfTurn;
  double dLon = std::remainder(gb.X - ga.X, turn);
  const double dLat = gb.Y - ga.Y;
  const auto at = [&](double _t) { return Image(ga.X + _t * dLon, ga.Y + _t * dLat); };
  // The path's ends must be the segment's ends (a geographic chart's coordinates may lie beyond
  // its turn: such a chart is not cut where its coordinates run on).
  const std::optional<TGIS_Point> start = at(0), end = at(1);
  if (!start || !end || GisPointDistance(*start, _a) > 1e-6 * length ||
      GisPointDistance(*end, _b) > 1e-6 * length)
    return std::nullopt;
  // A path that stays on the chart passes near the segment's middle; one across the cut leaves
  // at an edge, nearer one end and farther than the whole segment from the other.
  const std::optional<TGIS_Point> middle = at(0.5);
  if (!middle ||
      std::max(GisPointDistance(*middle, _a), GisPointDistance(*middle, _b)) <= 0.75 * length)
    return std::nullopt;
  // The cut lies between the last point on the start's side and the first on the end's.
  double t0 = 0, t1 = 1;
  TGIS_Point p0 = _a, p1 = _b;
  for (int i = 0; i < kBisections; ++i) {
    const double t = (t0 + t1) / 2;
    const std::optional<TGIS_Point> p = at(t);
    if (!p) return std::nullopt;
    if (GisPointDistance(*p, _a) < GisPointDistance(*p, _b)) {
      t0 = t;
      p0 = *p;
    } else {
      t1 = t;
      p1 = *p;
    }
  }
  // Both sides of the cut met: no jump, no crossing.
  if (GisPointDistance(p0, p1) < 0.5 * length) return std::nullopt;
  return CutCrossing{p0, p1};
}

std::vector<std::vector<TGIS_Point>> AntimeridianCut::CutLine(
    const std::vector<TGIS_Point>& _line) const {
  std::vector<std::vector<TGIS_Point>> pieces(1);
  for (std::size_t i = 0; i < _line.size(); ++i) {
    if (i > 0)
      if (const auto crossing = Crossing(_line[i - 1], _line[i])) {
        pieces.back().push_back(crossing->leaving);
        pieces.emplace_back(1, crossing->entering);
      }
    pieces.back().push_back(_line[i]);
  }
  return pieces;
}

std::vector<std::vector<TGIS_Point>> AntimeridianCut::CutRing(
    const std::vector<TGIS_Point>& _ring) const {
  std::vector<TGIS_Point> ring = _ring;
  if (ring.size() > 1 && GisPointsEqual(ring.front(), ring.back())) ring.pop_back();
  const std::size_t n = ring.size();
  // The crossings, each after the ring's vertex it leaves.
  std::vector<std::pair<std::size_t, CutCrossing>> crossings;
  for (std::size_t i = 0; i < n && n > 1; ++i)
    if (const auto crossing = Crossing(ring[i], ring[(i + 1) % n]))
      crossings.emplace_back(i, *crossing);
  if (crossings.empty() || crossings.size() % 2 != 0) return {_ring};
  // From each crossing's entering point along the ring to the next crossing's leaving point; the
  // piece keeps to one side and both its ends lie on that side's edge, so closing it runs along
  // the edge.
  std::vector<std::vector<TGIS_Point>> pieces;
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    const auto& [from, start] = crossings[k];
    const auto& [to, end] = crossings[(k + 1) % crossings.size()];
    std::vector<TGIS_Point> piece{start.entering};
    for (std::size_t i = (from + 1) % n;; i = (i + 1) % n) {
      piece.push_back(ring[i]);
      if (i == to) break;
    }
    piece.push_back(end.leaving);
    piece.push_back(start.entering);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace crs
