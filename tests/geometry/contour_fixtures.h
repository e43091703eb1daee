#pragma once

// Shapes and engines for the geometry tests: polygons and lines from point lists, and an engine
// whose tolerances are prepared for them as an operation would.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "geometry/contour.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"

// Exact comparison and printing of points, for comparing point lists in the tests.
inline bool operator==(const TGIS_Point& _a, const TGIS_Point& _b) {
  return GisPointsEqual(_a, _b);
}
inline std::ostream& operator<<(std::ostream& _out, const TGIS_Point& _ptg) {
  return _out << "(" << _ptg.X << ", " << _ptg.Y << ")";
}

namespace geometry_test {

using Ring = std::vector<TGIS_Point>;

inline void AddParts(TGIS_Shape& _shape, const std::vector<Ring>& _parts) {
  _shape.Lock(gisLockExtent);
  for (const Ring& ring : _parts) {
    _shape.AddPart();
    for (const TGIS_Point& ptg : ring) _shape.AddPoint(ptg);
  }
  _shape.Unlock();
}

inline std::unique_ptr<TGIS_ShapePolygon> Polygon(const std::vector<Ring>& _rings) {
  auto polygon = std::make_unique<TGIS_ShapePolygon>();
  AddParts(*polygon, _rings);
  return polygon;
}

inline std::unique_ptr<TGIS_ShapeArc> Line(const std::vector<Ring>& _chains) {
  auto arc = std::make_unique<TGIS_ShapeArc>();
  AddParts(*arc, _chains);
  return arc;
}

// An axis-aligned square ring, clockwise (Y up) unless `_ccw`.
inline Ring Square(double _x, double _y, double _side, bool _ccw = false) {
  if (_ccw) return {{_x, _y}, {_x + _side, _y}, {_x + _side, _y + _side}, {_x, _y + _side}};
  return {{_x, _y}, {_x, _y + _side}, {_x + _side, _y + _side}, {_x + _side, _y}};
}

// An engine with the tolerance an operation on the two shapes would use.
inline std::unique_ptr<TGIS_Topology> EngineFor(TGIS_Shape* _a, TGIS_Shape* _b = nullptr,
                                                double _tolerance = 0) {
  auto engine = std::make_unique<TGIS_Topology>();
  engine->SetTolerance(_tolerance);
  engine->pshape1 = _a;
  engine->pshape2 = _b;
  engine->PrepareTolerance();
  return engine;
}

// The work points of a part in list order.
inline Ring WorkPoints(const T_ContourPart& _part) {
  Ring points;
  for (const auto& vertex : _part.VerticesList) points.push_back(vertex->WorkPoint2);
  return points;
}

// Every link of every part agrees with the list order (rings closed, chains ending on
// themselves), and every vertex names the contour as its owner.
inline bool ChainsConsistent(const T_Contour& _contour) {
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    const T_ContourPart& part = *_contour.GetPart(p);
    const int n = part.Count();
    for (int i = 0; i < n; ++i) {
      const T_Vertex* v = part.Vertex(i);
      const T_Vertex* next =
          i + 1 < n ? part.Vertex(i + 1) : (_contour.isClosed ? part.Vertex(0) : v);
      const T_Vertex* prev =
          i > 0 ? part.Vertex(i - 1) : (_contour.isClosed ? part.Vertex(n - 1) : v);
      if (v->NextVertex != next || v->PrevVertex != prev || v->Owner != &_contour) return false;
    }
  }
  return true;
}

// Every coincidence ring closes within a bounded walk, and its members stand within `_spread` of
// each other's work points.
inline bool RingsConsistent(const T_Contour& _contour, double _spread) {
  for (int p = 0; p < _contour.PartsCount(); ++p)
    for (const auto& vertex : _contour.GetPart(p)->VerticesList) {
      if (!vertex->CommonVertex) continue;
      int steps = 0;
      for (const T_Vertex* m = vertex->CommonVertex; m != vertex; m = m->CommonVertex) {
        if (!m || ++steps > 64) return false;
        if (GisPointDistance(m->WorkPoint2, vertex->WorkPoint2) > _spread) return false;
      }
    }
  return true;
}

// A long edge 1e6 off the origin and a zigzag of 41 rounded points crossing it 40 times: every
// cut leaves pieces whose ends are rounded, so a crossing computed on a piece instead of the
// whole segment would be off by units in the last place.
inline constexpr TGIS_Point kFarEdgeFrom{1000000.123457, -2000000.654321};
inline constexpr TGIS_Point kFarEdgeTo{1000010.987654, -1999996.246813};
inline Ring ZigzagAcrossFarEdge() {
  Ring zigzag;
  for (int k = 0; k <= 40; ++k) {
    const double x = kFarEdgeFrom.X + 0.25 + k * 0.2561 + (k % 3) * 0.013579;
    const double onLine = kFarEdgeFrom.Y + (x - kFarEdgeFrom.X) * (kFarEdgeTo.Y - kFarEdgeFrom.Y) /
                                               (kFarEdgeTo.X - kFarEdgeFrom.X);
    zigzag.push_back({std::round(x * 1e6) / 1e6,
                      std::round((onLine + (k % 2 ? 0.4 : -0.3) + (k % 5) * 0.01) * 1e6) / 1e6});
  }
  return zigzag;
}

}  // namespace geometry_test
