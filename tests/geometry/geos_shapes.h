/*
 * Builds one test figure twice, as a shape of this library and as a GEOS geometry, so that the
 * answers of the two can be compared. A test fills a Figure, gives it to ShapeOf for our side and
 * to GeosFigures::Of for the other, and passes two results of Of to Relate for GEOS's matrix as
 * text. The GEOS geometries stay on the one context of the GeosFigures that made them, so that
 * object must outlive the pointers it hands out.
 */
#pragma once

// The figures of the relation tests as GEOS geometries: points, multipoints, lines (a
// multilinestring for several parts) and polygons (the first ring the shell, the others holes).

#ifdef CORVAXA_HAVE_GEOS

#include <geos_c.h>

#include <memory>
#include <vector>

#include "relate_fixtures.h"

namespace geometry_test {

// One figure as point lists, for both our shapes and GEOS.
struct Figure {
  TGIS_ShapeType type = gisShapeTypePoint;
  // Must hold at least one part, as parts[0] is read without a check; a point also needs one
  // vertex in it. Points and multipoints ignore further parts.
  std::vector<Ring> parts;
};

inline std::unique_ptr<TGIS_Shape> ShapeOf(const Figure& _figure) {
  switch (_figure.type) {
    case gisShapeTypePoint:
      return Point(_figure.parts[0][0].X, _figure.parts[0][0].Y);
    case gisShapeTypeMultiPoint:
      return MultiPoint(_figure.parts[0]);
    case gisShapeTypeArc:
      return Line(_figure.parts);
    default:
      return Polygon(_figure.parts);
  }
}

// Owns the geometries it makes until it is destroyed.
class GeosFigures {
 public:
  GeosFigures() : context(GEOS_init_r()) {}
  ~GeosFigures() {
    // The geometries go first, because destroying them still needs the context that the next line
    // ends.
    for (GEOSGeometry* g : FOwned) GEOSGeom_destroy_r(context, g);
    GEOS_finish_r(context);
  }
  GeosFigures(const GeosFigures&) = delete;
  GeosFigures& operator=(const GeosFigures&) = delete;

  const GEOSGeometry* Of(const Figure& _figure) {
    GEOSGeometry* g = nullptr;
    switch (_figure.type) {
      case gisShapeTypePoint:
        g = PointAt(_figure.parts[0][0]);
        break;
      case gisShapeTypeMultiPoint: {
        std::vector<GEOSGeometry*> points;
        for (const TGIS_Point& p : _figure.parts[0]) points.push_back(PointAt(p));
        // The collection takes over its member points, so only the collection itself is recorded
        // in FOwned; recording the points too would free them twice.
        g = GEOSGeom_createCollection_r(context, GEOS_MULTIPOINT, points.data(),
                                        static_cast<unsigned>(points.size()));
        break;
      }
      case gisShapeTypeArc: {
        std::vector<GEOSGeometry*> lines;
        for (const Ring& chain : _figure.parts)
          lines.push_back(GEOSGeom_createLineString_r(context, Sequence(chain, false)));
        g = lines.size() == 1
                ? lines[0]
                : GEOSGeom_createCollection_r(context, GEOS_MULTILINESTRING, lines.data(),
                                              static_cast<unsigned>(lines.size()));
        break;
      }
      default: {
        std::vector<GEOSGeometry*> holes;
        for (std::size_t r = 1; r < _figure.parts.size(); ++r)
          holes.push_back(GEOSGeom_createLinearRing_r(context, Sequence(_figure.parts[r], true)));
        g = GEOSGeom_createPolygon_r(
            context, GEOSGeom_createLinearRing_r(context, Sequence(_figure.parts[0], true)),
            holes.data(), static_cast<unsigned>(holes.size()));
      }
    }
    FOwned.push_back(g);
    return g;
  }

  std::string Relate(const GEOSGeometry* _a, const GEOSGeometry* _b) {
    char* matrix = GEOSRelate_r(context, _a, _b);
    // GEOS returns null when the relation fails, and that becomes an empty string.
    std::string result = matrix ? matrix : "";
    GEOSFree_r(context, matrix);
    return result;
  }

  GEOSContextHandle_t context;

 private:
  GEOSGeometry* PointAt(const TGIS_Point& _p) {
    return GEOSGeom_createPointFromXY_r(context, _p.X, _p.Y);
  }
  GEOSCoordSequence* Sequence(const Ring& _points, bool _close) {
    const unsigned n = static_cast<unsigned>(_points.size() + (_close ? 1 : 0));
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(context, n, 2);
    for (unsigned i = 0; i < n; ++i) {
      // With _close the index wraps round: three points give n = 4, and i = 3 takes point 3 % 3 =
      // 0 again. Rings are therefore listed without their closing point.
      const TGIS_Point& p = _points[i % _points.size()];
      GEOSCoordSeq_setXY_r(context, seq, i, p.X, p.Y);
    }
    return seq;
  }

  std::vector<GEOSGeometry*> FOwned;
};

}  // namespace geometry_test

#endif
