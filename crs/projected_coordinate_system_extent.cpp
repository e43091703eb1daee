// Extents of a projected system. A rectangle in one system is no rectangle in the other and
// may reach beyond the projection's domain, so it is traced: its outline sampled densely, with
// the points where the domain's edge crosses it and where a coordinate peaks between samples.
// A geographic rectangle is met with the projection's forward window in the central meridian's
// frame (one turn east or west too), clipped with the domain; a plane rectangle is traced as
// one closed path, so that a pole inside it (every longitude) and a crossing of the antimeridian
// (which one extent can only hold as the whole turn) show.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "crs/extent_tracing.h"
#include "crs/polygon_intersection.h"
#include "crs/projected_coordinate_system.h"
#include "foundation/exception.h"
#include "geodesy/projection.h"

namespace {

constexpr double kThinGeographic = 1e-10;
constexpr double kThinPlane = 1e-7;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
// Samples along each side of a plane extent (a multiple of 22, so that the points of a
// 21-point densification are among them) and along the longest side of a geographic one.
constexpr int kSideSteps = 88;
// Edges of a clipped ring get samples in proportion to their length, at least this many.
constexpr int kFewestEdgeSteps = 4;
// Lines each way across a plane extent part of which lies beyond the map.
constexpr int kGridLines = 24;
// Rounding in the window's bounds and in a converted longitude at the antimeridian.
constexpr double kWindowSlack = 1e-12;
// How far (radians) a datum shift may carry a point of WGS 84 (a kilometre up to 80 degrees of
// latitude): a geographic extent is met with the projection's window grown by this much, and
// its points with the window itself on the datum.
constexpr double kDatumReach = 1e-3;
constexpr double kAntimeridianSlack = 1e-9;
// How near (radians) a converted point must come to a pole or to an edge of the projection's
// window to stand on it: the edge is found by halving to a few parts in 1e10 of the extent.
constexpr double kEdgeSlack = 1e-8;
// How far (radians) from a pole a window's side is tried when the pole itself is refused.
constexpr double kPoleStep = 1e-6;
// How far a plane point may come back from the round trip: a share of the extent's size, or a
// metre for a small one. A point off the map comes back elsewhere altogether; a point on it
// within the projection's own accuracy (a series far from its meridian parts from its inverse
// by metres).
constexpr double kReturnSlack = 1e-3;
constexpr double kReturnFloor = 1.0;

TGIS_Extent inflated(const TGIS_Extent& _e, double _by) {
  return {_e.XMin - _by, _e.YMin - _by, _e.XMax + _by, _e.YMax + _by};
}

// The rings of the outline clipped by the domain. While no intersection is installed, the
// outline's own vertices that lie inside the domain stand in for the clipped outline.
std::vector<std::vector<TGIS_Point>> clippedRings(const crs::CsPolygon& _outline,
                                                  const crs::CsPolygon& _domain) {
  const auto intersection = crs::InstalledPolygonIntersection();
  if (intersection) {
    std::optional<crs::CsPolygon> common = (*intersection)(_domain, _outline);
    if (!common) return {};
    // Every piece counts: an intersection in two pieces would otherwise lose one.
    crs::CloseRings(*common);
    return std::move(common->Parts);
  }
  std::vector<TGIS_Point> inside;
  for (const TGIS_Point& vertex : _outline.Parts.front())
    if (crs::PolygonContains(_domain, vertex)) inside.push_back(vertex);
  if (!inside.empty()) inside.push_back(inside.front());
  return {inside};
}

// Every edge of a closed ring traced, with samples in proportion to its length against the
// longer side of `_whole`.
void traceRing(const std::vector<TGIS_Point>& _ring, const TGIS_Extent& _whole, bool _angularX,
               const crs::RayProbe& _probe, const std::function<void(const TGIS_Point&)>& _take) {
  const double side = std::max(_whole.XMax - _whole.XMin, _whole.YMax - _whole.YMin);
  if (_ring.size() == 1)
    if (const std::optional<TGIS_Point> image = _probe(_ring.front())) _take(*image);
  for (std::size_t i = 0; i + 1 < _ring.size(); ++i) {
    const double length = std::hypot(_ring[i + 1].X - _ring[i].X, _ring[i + 1].Y - _ring[i].Y);
    const double share = side > 0 ? std::ceil(kSideSteps * length / side) : 0;
    const int steps = static_cast<int>(std::clamp(share, double(kFewestEdgeSteps), double(kSideSteps)));
    crs::TraceSegment(_ring[i], _ring[i + 1], steps, _angularX, _probe, _take);
  }
}

// Part of the geographic extent lies beyond the projection's forward window, in every turn of
// longitude the window can be met in.
bool reachesBeyond(const TGIS_Extent& _extent, const TGIS_Extent& _window) {
  if (_extent.YMin < _window.YMin - kWindowSlack || _extent.YMax > _window.YMax + kWindowSlack)
    return true;
  if (_window.XMax - _window.XMin >= kTwoPi - kWindowSlack) return false;
  for (const double shift : {0.0, -kTwoPi, kTwoPi})
    if (_extent.XMin + shift >= _window.XMin - kWindowSlack &&
        _extent.XMax + shift <= _window.XMax + kWindowSlack)
      return false;
  return true;
}

}  // namespace

TGIS_Point TGIS_CSProjectedCoordinateSystem::stepFromGeographic(const TGIS_Point& _point,
                                                                bool _on_datum) {
  TGIS_Point3D p = GisPointTo3D(_point);
  _on_datum ? FromDatum3D_Ref(p) : FromWGS3D_Ref(p);
  return GisPoint3DTo2D(p);
}

TGIS_Point TGIS_CSProjectedCoordinateSystem::stepToGeographic(const TGIS_Point& _point,
                                                              bool _on_datum) {
  TGIS_Point3D p = GisPointTo3D(_point);
  _on_datum ? ToDatum3D_Ref(p) : ToWGS3D_Ref(p);
  return GisPoint3DTo2D(p);
}

std::optional<TGIS_Point> TGIS_CSProjectedCoordinateSystem::convertsBothWays(
    const TGIS_Point& _point, const TGIS_Extent& _clip, bool _on_datum,
    const TGIS_Extent* _window) {
  if (!GisIsPointInsideExtent(_point, _clip)) return std::nullopt;
  TGIS_Point3D onDatum = GisPointTo3D(_point);
  if (!_on_datum) FGeocs->Datum()->FromWGS3D_Ref(onDatum);
  // The shift gives a longitude of the first turn; it is read in the turn the point lies in.
  if (_window && !GisIsPointInsideExtent(
                     {_point.X + std::remainder(onDatum.X - _point.X, kTwoPi), onDatum.Y},
                     *_window))
    return std::nullopt;
  FromDatum3D_Ref(onDatum);
  if (FError > GIS_CS_ERROR_NONE) return std::nullopt;
  const TGIS_Point plane = GisPoint3DTo2D(onDatum);
  // A map drawn forward only has no way back to check its image by: the image stands, or
  // no extent of its layers could be found at all.
  const TGIS_CSProjAbstract& prj = projection();
  if (!prj.IsRevertible() && !prj.IsGrid()) return plane;
  try {
    stepToGeographic(plane, _on_datum);
  } catch (const EGIS_Exception&) {
    return std::nullopt;
  }
  if (FError > GIS_CS_ERROR_NONE) return std::nullopt;
  return plane;
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::GetValidityExtentWGS() {
  return projection().ValidityExtentWGS();
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) {
  return extentFromGeographic(_extent, false);
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) {
  return extentToGeographic(_extent, false);
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentFromDatum(const TGIS_Extent& _extent) {
  return extentFromGeographic(_extent, true);
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentToDatum(const TGIS_Extent& _extent) {
  return extentToGeographic(_extent, true);
}

std::unique_ptr<crs::CsPolygon> TGIS_CSProjectedCoordinateSystem::GetValidityPolygon(bool _wgs) {
  return std::make_unique<crs::CsPolygon>(validityOutline(_wgs, false));
}

crs::CsPolygon TGIS_CSProjectedCoordinateSystem::validityOutline(bool _geographic, bool _on_datum) {
  const TGIS_CSProjAbstract& prj = projection();
  const TGIS_Extent validity = prj.ValidityExtentWGS();
  const auto probe = [&](const TGIS_Point& p) { return convertsBothWays(p, validity, _on_datum); };
  const std::vector<crs::RayEnd> ends = crs::TraceRays(prj.ValidityOriginWGS(), probe);
  crs::CsPolygon outline;
  std::vector<TGIS_Point>& ring = outline.Parts.emplace_back();
  for (const crs::RayEnd& end : ends) ring.push_back(_geographic ? end.Source : end.Converted);
  crs::CloseRings(outline);
  return outline;
}

std::optional<crs::CsPolygon> TGIS_CSProjectedCoordinateSystem::domainOutline(bool _on_datum) {
  const TGIS_CSProjAbstract& prj = projection();
  const TGIS_Extent window = prj.ForwardWindowWGS();
  const auto probe = [&](const TGIS_Point& p) { return convertsBothWays(p, window, _on_datum); };
  const crs::CsPolygon outline = crs::DensifiedOutline(window);
  const std::vector<TGIS_Point>& ring = outline.Parts.front();
  // Whether the whole window converts is asked where the window lies, in the datum's own
  // degrees: through WGS 84 a datum shift, or the rounding of a null one, moves a point of the
  // window's edge just past it (a cone's last parallel before its far pole), and the window
  // would be taken for a domain with holes, whose rays cut the window's corners. A window's
  // side along a pole is one point of the globe: a projection that refuses only that point (an
  // azimuthal map's other pole) takes the whole window but it, and the outline's tracing stops
  // next to it.
  const auto onMap = [&](const TGIS_Point& p) {
    const auto onDatum = [&](const TGIS_Point& q) { return convertsBothWays(q, window, true); };
    if (onDatum(p)) return true;
    if (std::fabs(p.Y) < kHalfPi - kEdgeSlack) return false;
    return onDatum({p.X, std::copysign(kHalfPi - kPoleStep, p.Y)}).has_value();
  };
  if (std::all_of(ring.begin(), ring.end(), onMap)) return std::nullopt;
  crs::CsPolygon traced;
  std::vector<TGIS_Point>& rays = traced.Parts.emplace_back();
  for (const crs::RayEnd& end : crs::TraceRays(prj.ValidityOriginWGS(), probe))
    rays.push_back(end.Source);
  crs::CloseRings(traced);
  return traced;
}

std::optional<TGIS_Point> TGIS_CSProjectedCoordinateSystem::invertsInDomain(
    const TGIS_Point& _point, double _tolerance, bool _on_datum) {
  TGIS_Point geographic;
  try {
    geographic = stepToGeographic(_point, _on_datum);
  } catch (const EGIS_Exception&) {
    return std::nullopt;
  }
  if (FError > GIS_CS_ERROR_NONE || !std::isfinite(geographic.X) || !std::isfinite(geographic.Y))
    return std::nullopt;
  // The projection's inverse answers for points beyond its domain too (a stereographic plane
  // has no edge); only a point that lies in the window and comes back is one of the map's. A
  // map that projects points beyond its window where they lie (a transverse Mercator past its
  // hemisphere, over a pole) has them all for its own.
  const TGIS_Extent window = projection().ForwardWindowWGS();
  const double lon0 = projection().ValidityOriginWGS().X;
  const TGIS_Point framed{lon0 + std::remainder(geographic.X - lon0, kTwoPi), geographic.Y};
  if (!projection().ProjectsBeyondWindow() &&
      !GisIsPointInsideExtent(framed, inflated(window, kWindowSlack)))
    return std::nullopt;
  const TGIS_Point back = stepFromGeographic(geographic, _on_datum);
  if (FError > GIS_CS_ERROR_NONE ||
      !(std::hypot(back.X - _point.X, back.Y - _point.Y) <= _tolerance))
    return std::nullopt;
  return TGIS_Point{std::remainder(geographic.X, kTwoPi), geographic.Y};
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::extentFromGeographic(const TGIS_Extent& _extent,
                                                                   bool _on_datum) {
  const TGIS_Extent window = projection().ForwardWindowWGS();
  // The window lies in the datum's degrees, and the projection takes a point beyond its side one
  // turn on (beyond a cone's cut, onto its other edge): a point of the extent counts where its
  // place on the datum lies in the window, and the extent is met with the window grown by as
  // much as a datum shift moves a point, so that the window's side (where a cone's image peaks)
  // is found on the datum, not at a point of WGS 84 a shift away from it.
  const TGIS_Extent reach = inflated(window, _on_datum ? kWindowSlack : kDatumReach);
  crs::ExtentAccumulator result;
  const auto add = [&](const TGIS_Point& p) { result.Add(p); };
  std::optional<std::optional<crs::CsPolygon>> domain;

  // The forward window lies in the central meridian's frame and may pass the antimeridian, so
  // the extent is met with it as it lies and one turn east and west.
  for (const double shift : {0.0, -kTwoPi, kTwoPi}) {
    // A point on the side of the window that a turn east or west came across is left to the
    // piece of its own turn: an extent ending at the meridian opposite the central one has its
    // image on that side of the map alone.
    TGIS_Extent own = window;
    if (shift < 0) own.XMin += kWindowSlack;
    if (shift > 0) own.XMax -= kWindowSlack;
    const auto forward = [&](const TGIS_Point& p) -> std::optional<TGIS_Point> {
      try {
        return convertsBothWays(p, reach, _on_datum, &own);
      } catch (const EGIS_Exception&) {
        return std::nullopt;
      }
    };
    const TGIS_Extent shifted{_extent.XMin + shift, _extent.YMin, _extent.XMax + shift,
                              _extent.YMax};
    if (crs::IsThinExtent(_extent, kThinGeographic)) {
      for (const TGIS_Point& corner : crs::ExtentCorners(shifted))
        if (const std::optional<TGIS_Point> plane = forward(corner)) result.Add(*plane);
      continue;
    }
    const TGIS_Extent piece = GisExtentIntersection(shifted, reach);
    if (!(piece.XMin < piece.XMax && piece.YMin < piece.YMax)) continue;
    const crs::CsPolygon outline = crs::DensifiedOutline(piece);
    if (!domain) domain = domainOutline(_on_datum);
    if (!*domain) {
      traceRing(outline.Parts.front(), piece, false, forward, add);
      continue;
    }
    for (const std::vector<TGIS_Point>& ring : clippedRings(outline, **domain))
      traceRing(ring, piece, false, forward, add);
    // The domain's own edge inside the piece, where the clipped outline follows it only from
    // vertex to vertex (or not at all, while no intersection is installed).
    const TGIS_Point origin = projection().ValidityOriginWGS();
    if (GisIsPointInsideExtent(origin, piece)) {
      const auto probe = [&](const TGIS_Point& p) {
        return convertsBothWays(p, piece, _on_datum, &own);
      };
      for (const crs::RayEnd& end : crs::TraceRays(origin, probe)) result.Add(end.Converted);
    }
  }

  // The projection moves a point beyond its window onto the window's edge and draws it there,
  // so the part of the extent beyond the window is met where its shapes are drawn: even an
  // extent wholly beyond the window has its place on the edge.
  if (reachesBeyond(_extent, window)) {
    const auto drawn = [&](const TGIS_Point& p) -> std::optional<TGIS_Point> {
      try {
        return convertsBothWays(p, inflated(_extent, kWindowSlack), _on_datum);
      } catch (const EGIS_Exception&) {
        return std::nullopt;
      }
    };
    traceRing(crs::DensifiedOutline(_extent).Parts.front(), _extent, false, drawn, add);
    // The window's sides, where the map goes on beyond it, are lines of the map like any other
    // (where a transverse Mercator's hemisphere about the central meridian meets the far one and
    // its easting peaks, the interior of an extent across them); their parts inside the extent,
    // which the window's pieces (met with the window a datum shift grown) leave out, are traced.
    if (projection().ProjectsBeyondWindow())
      for (const double side : {window.XMin, window.XMax})
        for (const double shift : {0.0, -kTwoPi, kTwoPi}) {
          const double lon = side + shift;
          const double south = std::max(_extent.YMin, -kHalfPi);
          const double north = std::min(_extent.YMax, kHalfPi);
          if (lon < _extent.XMin || lon > _extent.XMax || !(south < north)) continue;
          crs::TraceSegment({lon, south}, {lon, north}, kSideSteps, false, drawn, add);
        }
  }

  FError = result.Empty() ? GIS_CS_ERROR_EXTENT : GIS_CS_ERROR_NONE;
  return result.Extent();
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::extentToGeographic(const TGIS_Extent& _extent,
                                                                 bool _on_datum) {
  FError = GIS_CS_ERROR_NONE;
  const double size = std::max(std::fabs(_extent.XMax - _extent.XMin),
                               std::fabs(_extent.YMax - _extent.YMin));
  const double tolerance = std::max(kReturnSlack * size, kReturnFloor);
  bool missed = false;
  // A point beyond the map broke the path being traced since the last point taken.
  bool gap = false;
  const auto inverse = [&](const TGIS_Point& p) {
    std::optional<TGIS_Point> geographic = invertsInDomain(p, tolerance, _on_datum);
    missed = missed || !geographic;
    gap = gap || !geographic;
    return geographic;
  };
  crs::ExtentAccumulator latitudes;
  std::vector<crs::LongitudeSpan> spans;
  bool wholeTurn = false;
  // Past a stretch beyond the map a path's longitudes do not follow on from those before it (a
  // window past a Mercator's last parallel leaves its two sides 200 degrees apart): they start
  // a span of their own.
  const auto take = [&](const TGIS_Point& g) {
    if (gap) spans.emplace_back();
    gap = false;
    latitudes.Add(g);
    spans.back().Add(g.X);
  };
  const auto path = [&](const TGIS_Point& _from, const TGIS_Point& _to, int _steps) {
    spans.emplace_back();
    gap = false;
    crs::TraceSegment(_from, _to, _steps, true, inverse, take);
  };

  if (crs::IsThinExtent(_extent, kThinPlane)) {
    for (const TGIS_Point& corner : crs::ExtentCorners(_extent))
      if (const std::optional<TGIS_Point> geographic = inverse(corner)) {
        latitudes.Add(*geographic);
        spans.emplace_back().Add(geographic->X);
      }
  } else {
    // The outline as one closed path, so that going round a pole shows (a path broken by
    // stretches beyond the map goes round nothing).
    const std::size_t ring = spans.size();
    spans.emplace_back();
    gap = false;
    const std::vector<TGIS_Point> corners = crs::ExtentCorners(_extent);
    for (std::size_t side = 0; side < corners.size(); ++side)
      crs::TraceSegment(corners[side], corners[(side + 1) % corners.size()], kSideSteps, true,
                        inverse, take);
    wholeTurn = spans.size() == ring + 1 && spans[ring].WentRound();
    // Part of the outline lies beyond the map: the map's own edge runs inside the extent, and
    // a grid of lines across it finds where.
    if (missed)
      for (int line = 0; line <= kGridLines; ++line) {
        const double t = static_cast<double>(line) / kGridLines;
        const double x = _extent.XMin + (_extent.XMax - _extent.XMin) * t;
        const double y = _extent.YMin + (_extent.YMax - _extent.YMin) * t;
        path({x, _extent.YMin}, {x, _extent.YMax}, kGridLines);
        path({_extent.XMin, y}, {_extent.XMax, y}, kGridLines);
      }
    // A pole inside the extent: its latitude is reached and every longitude meets there. A
    // projection that stops short of the pole places it on its last parallel, which is no pole.
    // A pole beside the extent: round the pole's image the latitude falls with the distance from
    // it, so it peaks at the outline's point nearest that image, which a side passing close by
    // the pole may hold between two samples (where the latitude turns as sharply as a cone's tip).
    const TGIS_Point origin = projection().ValidityOriginWGS();
    for (const double pole : {kHalfPi, -kHalfPi}) {
      const TGIS_Point plane = stepFromGeographic({origin.X, pole}, _on_datum);
      if (FError > GIS_CS_ERROR_NONE || !std::isfinite(plane.X) || !std::isfinite(plane.Y))
        continue;
      if (!GisIsPointInsideExtent(plane, _extent)) {
        const TGIS_Point nearest{std::clamp(plane.X, _extent.XMin, _extent.XMax),
                                 std::clamp(plane.Y, _extent.YMin, _extent.YMax)};
        if (const std::optional<TGIS_Point> near = inverse(nearest)) {
          latitudes.Add(*near);
          spans.emplace_back().Add(near->X);
        }
        continue;
      }
      const std::optional<TGIS_Point> back = inverse(plane);
      if (!back || std::fabs(back->Y - pole) > kEdgeSlack) continue;
      latitudes.Add({origin.X, pole});
      wholeTurn = true;
    }
  }

  FError = latitudes.Empty() ? GIS_CS_ERROR_EXTENT : GIS_CS_ERROR_NONE;
  if (latitudes.Empty()) return latitudes.Extent();
  // Longitudes across the antimeridian take the whole turn: one extent cannot hold both ends.
  double west = kPi;
  double east = -kPi;
  for (const crs::LongitudeSpan& span : spans) {
    if (span.Empty()) continue;
    wholeTurn = wholeTurn || span.WholeTurn() || span.Max() > kPi + kAntimeridianSlack;
    west = std::min(west, span.Min());
    east = std::max(east, std::min(span.Max(), kPi));
  }
  TGIS_Extent lat = latitudes.Extent();
  // The projection places every point beyond its last parallels on them (and every point beyond
  // its last meridians on those): an extent that reaches such an edge holds all the points
  // placed there, to the pole and the whole turn round. A map that projects them where they lie
  // has no such edge.
  const TGIS_Extent window = projection().ForwardWindowWGS();
  if (!projection().ProjectsBeyondWindow()) {
    if (window.YMin > -kHalfPi && lat.YMin <= window.YMin + kEdgeSlack) lat.YMin = -kHalfPi;
    if (window.YMax < kHalfPi && lat.YMax >= window.YMax - kEdgeSlack) lat.YMax = kHalfPi;
    if (window.XMax - window.XMin < kTwoPi &&
        (std::fabs(std::remainder(west - window.XMin, kTwoPi)) <= kEdgeSlack ||
         std::fabs(std::remainder(east - window.XMax, kTwoPi)) <= kEdgeSlack))
      wholeTurn = true;
  }
  if (wholeTurn) return {-kPi, lat.YMin, kPi, lat.YMax};
  return {west, lat.YMin, east, lat.YMax};
}
