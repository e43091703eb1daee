#include "tools/layerdump/wkt_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "foundation/orientation.h"
#include "shapes/multipatch_faces.h"
#include "shapes/shape.h"

namespace layerdump {

namespace {

using Ring = std::vector<TGIS_Point3D>;

struct Area {
  std::size_t outer;
  std::vector<std::size_t> holes;
};

// Well-known text has no words for a value that is not a number or infinite: a point holding
// one, among the values written (Z and M only where the text has them), is left out and counted.
class FiniteFilter {
 public:
  FiniteFilter(bool _z, bool _m, std::int64_t* _leftOut) : FZ(_z), FM(_m), FLeftOut(_leftOut) {}

  Ring Part(const TGIS_Shape& _shape, int _part) {
    Ring ring;
    for (int i = 0; i < _shape.GetPartSize(_part); ++i) {
      const TGIS_Point3D p = _shape.GetPoint3D(_part, i);
      if (writable(p)) {
        ring.push_back(p);
      } else if (FLeftOut) {
        ++*FLeftOut;
      }
    }
    return ring;
  }

 private:
  bool writable(const TGIS_Point3D& _p) const {
    return std::isfinite(_p.X) && std::isfinite(_p.Y) && (!FZ || std::isfinite(_p.Z)) &&
           (!FM || std::isfinite(_p.M));
  }

  bool FZ;
  bool FM;
  std::int64_t* FLeftOut;
};

std::vector<Ring> partsOf(const TGIS_Shape& _shape, FiniteFilter& _filter) {
  std::vector<Ring> parts;
  for (int p = 0; p < _shape.GetNumParts(); ++p) {
    Ring ring = _filter.Part(_shape, p);
    if (!ring.empty()) parts.push_back(std::move(ring));
  }
  return parts;
}

TGIS_Point Flat(const TGIS_Point3D& _p) { return {_p.X, _p.Y}; }

// Twice the area: negative for a clockwise ring.
double signedArea(const Ring& _ring) {
  return foundation::RingSignedArea2(_ring.size(), [&](std::size_t _i) { return Flat(_ring[_i]); });
}

bool inside(const TGIS_Point3D& _p, const Ring& _ring) {
  bool in = false;
  for (std::size_t i = 0, j = _ring.size() - 1; i < _ring.size(); j = i++)
    if (foundation::CrossesRayEast(Flat(_ring[j]), Flat(_ring[i]), Flat(_p))) in = !in;
  return in;
}

bool boxHolds(const Ring& _outer, const Ring& _hole) {
  const auto [oxMin, oxMax] = std::minmax_element(
      _outer.begin(), _outer.end(), [](const auto& _a, const auto& _b) { return _a.X < _b.X; });
  const auto [oyMin, oyMax] = std::minmax_element(
      _outer.begin(), _outer.end(), [](const auto& _a, const auto& _b) { return _a.Y < _b.Y; });
  for (const TGIS_Point3D& p : _hole)
    if (p.X < oxMin->X || p.X > oxMax->X || p.Y < oyMin->Y || p.Y > oyMax->Y) return false;
  return true;
}

// A hole lies in an area when its box lies in the area's box and most of its points lie in the
// area; a hole may touch its area's boundary. A ring reaching out of the area's box belongs to
// none, as OGR reads it.
bool holeInside(const Ring& _hole, const Ring& _outer) {
  if (!boxHolds(_outer, _hole)) return false;
  std::size_t count = 0;
  for (const TGIS_Point3D& p : _hole) count += inside(p, _outer) ? 1 : 0;
  return 2 * count > _hole.size();
}

// Rings grouped as OGR groups a shapefile polygon's rings: clockwise rings are areas, and a
// lone clockwise ring takes every other ring as a hole, whatever its place. With several, each
// anticlockwise ring is a hole of the smallest clockwise ring holding it, or an area of its own.
// Areas keep the order of their first rings in the file, holes their own order.
std::vector<Area> groupRings(const std::vector<Ring>& _rings) {
  std::vector<double> area(_rings.size());
  std::vector<std::size_t> outers;
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    area[i] = signedArea(_rings[i]);
    if (area[i] <= 0) outers.push_back(i);
  }
  // Without any clockwise ring the winding says nothing: every ring is an area of its own.
  if (outers.empty()) {
    std::vector<Area> areas;
    for (std::size_t i = 0; i < _rings.size(); ++i) areas.push_back({i, {}});
    return areas;
  }
  if (outers.size() == 1) {
    Area only{outers[0], {}};
    for (std::size_t i = 0; i < _rings.size(); ++i)
      if (i != outers[0]) only.holes.push_back(i);
    return {only};
  }
  std::vector<Area> areas;
  std::vector<std::size_t> areaOf(_rings.size(), 0);
  for (const std::size_t o : outers) {
    areaOf[o] = areas.size();
    areas.push_back({o, {}});
  }
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    if (area[i] <= 0) continue;
    std::size_t best = _rings.size();
    for (const std::size_t o : outers) {
      if (!holeInside(_rings[i], _rings[o])) continue;
      if (best == _rings.size() || -area[o] < -area[best]) best = o;
    }
    if (best == _rings.size()) {
      areas.push_back({i, {}});
    } else {
      areas[areaOf[best]].holes.push_back(i);
    }
  }
  std::stable_sort(areas.begin(), areas.end(),
                   [](const Area& _a, const Area& _b) { return _a.outer < _b.outer; });
  return areas;
}

class Writer {
 public:
  Writer(bool _z, bool _m) : FZ(_z), FM(_m) {}

  void Tag(const char* _name) {
    FText += _name;
    if (FZ && FM) FText += " ZM";
    else if (FZ) FText += " Z";
    else if (FM) FText += " M";
    FText += ' ';
  }
  void Point(const TGIS_Point3D& _p) {
    FText += ShortestNumber(_p.X);
    FText += ' ';
    FText += ShortestNumber(_p.Y);
    if (FZ) {
      FText += ' ';
      FText += ShortestNumber(_p.Z);
    }
    if (FM) {
      FText += ' ';
      FText += ShortestNumber(_p.M);
    }
  }
  void Points(const Ring& _points) {
    FText += '(';
    for (std::size_t i = 0; i < _points.size(); ++i) {
      if (i > 0) FText += ',';
      Point(_points[i]);
    }
    FText += ')';
  }
  void Polygon(const std::vector<Ring>& _rings, const Area& _area) {
    FText += '(';
    Points(_rings[_area.outer]);
    for (const std::size_t h : _area.holes) {
      FText += ',';
      Points(_rings[h]);
    }
    FText += ')';
  }
  void Raw(char _c) { FText += _c; }
  void Raw(const char* _text) { FText += _text; }
  std::string Take() { return std::move(FText); }

 private:
  bool FZ;
  bool FM;
  std::string FText;
};

// A ring part whose last point is not its first, Z included, is closed with a copy of the
// first, as OGR closes the rings of a multipatch.
void closeRing(Ring& _ring) {
  if (_ring.size() < 2) return;
  const TGIS_Point3D& a = _ring.front();
  const TGIS_Point3D& b = _ring.back();
  if (a.X != b.X || a.Y != b.Y || a.Z != b.Z) _ring.push_back(a);
}

// A multipatch as OGR reads one (shapes/multipatch_faces.h) over its finite points: a TIN of
// each strip, fan or triangle part (the empty TIN for a part too short for a triangle), a
// MULTIPOLYGON of its ring polygons, a collection when there are several. Multipatches carry no
// M there.
std::string MultiPatchWkt(const TGIS_Shape& _shape, std::int64_t* _leftOut) {
  FiniteFilter filter(true, false, _leftOut);
  std::vector<Ring> parts;
  for (int p = 0; p < _shape.GetNumParts(); ++p) parts.push_back(filter.Part(_shape, p));
  const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(
      _shape.GetNumParts(),
      [&](int _part) { return static_cast<int>(parts[static_cast<std::size_t>(_part)].size()); },
      [&](int _part) { return shapes::StoredPartCode(_shape, _part); });
  // OGR marks the geometry 3D only when some face has points: empty surfaces alone carry no Z.
  bool anyPoints = !faces.polygons.empty();
  for (const auto& surface : faces.surfaces) anyPoints = anyPoints || !surface.triangles.empty();
  Writer w(anyPoints, false);
  const std::size_t members = faces.surfaces.size() + (faces.polygons.empty() ? 0 : 1);
  // No face at all (every part of no kind, or without finite points): OGR's empty collection.
  if (members == 0) {
    w.Tag("GEOMETRYCOLLECTION");
    w.Raw("EMPTY");
    return w.Take();
  }
  if (members > 1) {
    w.Tag("GEOMETRYCOLLECTION");
    w.Raw('(');
  }
  for (std::size_t i = 0; i < faces.surfaces.size(); ++i) {
    if (i > 0) w.Raw(',');
    const auto& surface = faces.surfaces[i];
    const Ring& points = parts[static_cast<std::size_t>(surface.part)];
    w.Tag("TIN");
    if (surface.triangles.empty()) {
      w.Raw("EMPTY");
      continue;
    }
    w.Raw('(');
    for (std::size_t k = 0; k < surface.triangles.size(); ++k) {
      if (k > 0) w.Raw(',');
      const auto& t = surface.triangles[k];
      w.Raw('(');
      w.Points({points[static_cast<std::size_t>(t[0])], points[static_cast<std::size_t>(t[1])],
                points[static_cast<std::size_t>(t[2])], points[static_cast<std::size_t>(t[0])]});
      w.Raw(')');
    }
    w.Raw(')');
  }
  if (!faces.polygons.empty()) {
    if (!faces.surfaces.empty()) w.Raw(',');
    w.Tag("MULTIPOLYGON");
    w.Raw('(');
    for (std::size_t i = 0; i < faces.polygons.size(); ++i) {
      if (i > 0) w.Raw(',');
      w.Raw('(');
      for (std::size_t r = 0; r < faces.polygons[i].size(); ++r) {
        if (r > 0) w.Raw(',');
        Ring ring = parts[static_cast<std::size_t>(faces.polygons[i][r])];
        closeRing(ring);
        w.Points(ring);
      }
      w.Raw(')');
    }
    w.Raw(')');
  }
  if (members > 1) w.Raw(')');
  return w.Take();
}

}  // namespace

std::string ShortestNumber(double _value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, _value);
  return std::string(buffer, result.ptr);
}

std::string ShapeToIsoWkt(const TGIS_Shape& _shape, std::int64_t* _leftOut) {
  if (_shape.IsEmpty()) return {};
  if (_shape.ShapeType() == gisShapeTypeMultiPatch) return MultiPatchWkt(_shape, _leftOut);
  const TGIS_DimensionType d = _shape.Dimension();
  const bool z = d == gisDimensionXYZ || d == gisDimensionXYZM;
  const bool m = d == gisDimensionXYM || d == gisDimensionXYZM;
  Writer w(z, m);
  FiniteFilter filter(z, m, _leftOut);
  const std::vector<Ring> parts = partsOf(_shape, filter);
  if (parts.empty()) return {};
  switch (_shape.ShapeType()) {
    case gisShapeTypePoint:
      w.Tag("POINT");
      w.Points({parts[0][0]});
      break;
    case gisShapeTypeMultiPoint:
      w.Tag("MULTIPOINT");
      w.Raw('(');
      for (std::size_t i = 0; i < parts[0].size(); ++i) {
        if (i > 0) w.Raw(',');
        w.Points({parts[0][i]});
      }
      w.Raw(')');
      break;
    case gisShapeTypeArc:
      if (parts.size() == 1) {
        w.Tag("LINESTRING");
        w.Points(parts[0]);
        break;
      }
      w.Tag("MULTILINESTRING");
      w.Raw('(');
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) w.Raw(',');
        w.Points(parts[i]);
      }
      w.Raw(')');
      break;
    case gisShapeTypePolygon: {
      const std::vector<Area> areas = groupRings(parts);
      if (areas.size() == 1) {
        w.Tag("POLYGON");
        w.Polygon(parts, areas[0]);
        break;
      }
      w.Tag("MULTIPOLYGON");
      w.Raw('(');
      for (std::size_t i = 0; i < areas.size(); ++i) {
        if (i > 0) w.Raw(',');
        w.Polygon(parts, areas[i]);
      }
      w.Raw(')');
      break;
    }
    default:
      return {};
  }
  return w.Take();
}

}  // namespace layerdump
