// The named relations: fixed patterns, or short lists of them tried in order, for Relate.

#include <initializer_list>

#include "geometry/topology.h"
#include "shapes/shape.h"

namespace {

// Lets Overlap accept a point paired with a multipoint, though their types differ.
bool IsPointKind(TGIS_ShapeType _type) {
  return _type == gisShapeTypePoint || _type == gisShapeTypeMultiPoint;
}

}  // namespace

// Pattern cells run through interior, boundary and exterior of A against those of B. Here the
// interiors meet and neither shape reaches into the other's exterior.
bool TGIS_Topology::Equality(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  return Relate(_shpA, _shpB, "T*F**FFF");
}

bool TGIS_Topology::Disjoint(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  return Relate(_shpA, _shpB, "FF*FF");
}

// A single pattern demands all its cells together, while one meeting of interiors or boundaries is
// enough here, hence four patterns tried in turn.
bool TGIS_Topology::Intersect(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  for (const char* pattern : {"T", "*T", "***T", "****T"})
    if (Relate(_shpA, _shpB, pattern)) return true;
  return false;
}

// Every pattern starts with F: shapes whose interiors meet never touch, whatever their boundaries
// do.
bool TGIS_Topology::Touch(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  for (const char* pattern : {"F***T", "FT", "F**T"})
    if (Relate(_shpA, _shpB, pattern)) return true;
  return false;
}

bool TGIS_Topology::Cross(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  if (!_shpA || !_shpB) return false;
  const TGIS_ShapeType ta = _shpA->ShapeType();
  const TGIS_ShapeType tb = _shpB->ShapeType();
  if (ta == gisShapeTypePoint || tb == gisShapeTypePoint) return false;
  // Two lines cross where their interiors share points only (dimension 0). A shared stretch has
  // dimension 1 and fails. Other pairs of equal kind never cross.
  if (ta == tb) return ta == gisShapeTypeArc && Relate(_shpA, _shpB, "0");
  // The lower kind first, so that the pattern is never transposed.
  if (tb < ta) return Relate(_shpB, _shpA, "T*T");
  return Relate(_shpA, _shpB, "T*T");
}

// Mirror of Contains: here A may not reach B's exterior, there B may not reach A's.
bool TGIS_Topology::Within(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  return Relate(_shpA, _shpB, "T*F**F");
}

bool TGIS_Topology::Contains(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  return Relate(_shpA, _shpB, "T*****FF");
}

bool TGIS_Topology::Overlap(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  if (!_shpA || !_shpB) return false;
  const TGIS_ShapeType ta = _shpA->ShapeType();
  const TGIS_ShapeType tb = _shpB->ShapeType();
  // Lines need a shared stretch: 0..10 and 5..15 on one axis share 5..10 and overlap, while lines
  // meeting in a point do not. Each shape must also reach outside the other.
  if (ta == tb) return Relate(_shpA, _shpB, ta == gisShapeTypeArc ? "1*T***T" : "T*T***T");
  if (!IsPointKind(ta) || !IsPointKind(tb)) return false;
  return Relate(_shpA, _shpB, "T*T***T");
}
