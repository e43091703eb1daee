// Cleaning of lines and polygons part by part: vertices that add nothing to the outline are
// dropped (ClearShape), loops and self-crossings are cut out (FindAndDeleteLoops).

#include <functional>
#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/topology.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"

namespace {

using Points = std::vector<TGIS_Point3D>;

// A vertex nearer than this share of the tolerance to the line through its neighbours adds
// nothing to the outline.
constexpr double kDeviationShare = 0.7071067811865476;

TGIS_Point Flat(const TGIS_Point3D& _ptg) { return {_ptg.X, _ptg.Y}; }

double Distance(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return GisPointDistance(Flat(_a), Flat(_b));
}

double DistanceToSegment(const TGIS_Point3D& _a, const TGIS_Point3D& _b, const TGIS_Point3D& _p) {
  return GisPointToSegmentDistance(Flat(_a), Flat(_b), Flat(_p));
}

bool IsLineOrPolygon(const TGIS_Shape& _shp) {
  return _shp.ShapeType() == gisShapeTypeArc || _shp.ShapeType() == gisShapeTypePolygon;
}

// The vertices of one part that add to its outline (a polygon part without its closing point);
// empty when the part goes.
Points ClearPart(const Points& _p, bool _closed, double _tolerance) {
  const int n = static_cast<int>(_p.size());
  if (n < 2) return {};
  const double d = _tolerance * kDeviationShare;
  int s = 0;
  int k = 1;
  // A ring may start on a vertex that lies on the line between its neighbours: the start moves
  // on to the first vertex that matters.
  while (_closed && DistanceToSegment(_p[n - 2], _p[k], _p[s]) <= d) {
    s = k;
    ++k;
    if (k >= n - 2) return {};
  }
  const TGIS_Point3D& end = _p[n - 1];
  Points kept;
  for (int i = k; i <= n - 2; ++i) {
    const TGIS_Point3D& c = _p[i];
    if (DistanceToSegment(_p[s], _p[i + 1], c) > d && Distance(c, _p[s]) > _tolerance &&
        Distance(c, end) > _tolerance) {
      if (kept.empty()) kept.push_back(_p[s]);
      kept.push_back(c);
      s = i;
    }
  }
  if (!_closed) {
    if (kept.empty()) kept.push_back(_p[s]);
    kept.push_back(end);
  } else if (kept.size() < 3) {
    // Two corners enclose nothing.
    kept.clear();
  }
  return kept;
}

bool Crossing(const TGIS_Point3D& _a, const TGIS_Point3D& _b, const TGIS_Point3D& _c,
              const TGIS_Point3D& _d, TGIS_Point& _x) {
  return GisSegmentIntersection({_a.X, _a.Y, _b.X, _b.Y}, {_c.X, _c.Y, _d.X, _d.Y}, _x);
}

// One part without its loops: the vertices to write (a polygon part without its closing
// point); empty when the part goes.
Points DeleteLoopsOfPart(Points _p, bool _closed, double _tolerance) {
  if (_p.empty()) return {};
  // The last vertex scanned: a ring's closing point only ends its last segment.
  int m = static_cast<int>(_p.size()) - (_closed ? 2 : 1);
  const auto erase = [&](int _from, int _to) {  // points _from .. _to
    _p.erase(_p.begin() + _from, _p.begin() + _to + 1);
    m -= _to - _from + 1;
  };
  // A return to an earlier vertex: the loop between the two visits goes, the later visit too.
  for (int pos = 0; pos <= m; ++pos)
    for (int i = pos + 2; i <= m;) {
      if (Distance(_p[pos], _p[i]) <= _tolerance) {
        erase(pos + 1, i);
        i = pos + 2;
      } else {
        ++i;
      }
    }
  // Two crossing segments: what lies between them is replaced by the crossing point.
  const int closing = _closed ? 1 : 0;
  for (int pos = 0; pos < m; ++pos)
    for (int i = pos + 2; i + 1 <= m + closing;) {
      if (GisPointsEqual(Flat(_p[i + 1]), Flat(_p[pos]))) break;
      TGIS_Point x;
      if (Crossing(_p[pos], _p[pos + 1], _p[i], _p[i + 1], x)) {
        const TGIS_Point3D& from = _p[pos];
        _p[pos + 1] = {x.X, x.Y, from.Z, from.M};
        erase(pos + 2, i);
        i = pos + 2;
      } else {
        ++i;
      }
    }
  if (m < (_closed ? 2 : 1)) return {};
  _p.resize(static_cast<std::size_t>(m + 1));
  return _p;
}

using PartCleaner = std::function<Points(const Points& _points, bool _closed)>;

// Writes the cleaned parts of `_shp` into `_copy` when one is asked for, else into `_shp`.
void CleanParts(TGIS_Shape& _shp, const PartCleaner& _clean, std::unique_ptr<TGIS_Shape>* _copy) {
  const bool polygon = _shp.ShapeType() == gisShapeTypePolygon;
  std::vector<Points> parts;
  for (int p = 0; !_shp.IsEmpty() && p < _shp.GetNumParts(); ++p) {
    Points points;
    for (int i = 0; i < _shp.GetPartSize(p); ++i) points.push_back(_shp.GetPoint3D(p, i));
    parts.push_back(std::move(points));
  }
  const TGIS_Lock read = _shp.LockLevel();
  std::unique_ptr<TGIS_Shape> created;
  TGIS_Shape* output = &_shp;
  if (_copy) {
    if (polygon)
      created = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                    _shp.Layer(), _shp.Dimension());
    else
      created = std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                _shp.Layer(), _shp.Dimension());
    output = created.get();
  } else {
    _shp.Reset();
  }
  // Written at the level the points were read at; rings close when the batch ends.
  const bool batch = output->LockLevel() == gisLockNone || created;
  if (batch) output->Lock(read < gisLockProjection ? gisLockExtent : read);
  bool written = false;
  for (const Points& points : parts) {
    const Points cleaned = _clean(points, polygon);
    if (cleaned.empty()) continue;
    output->AddPart();
    for (const TGIS_Point3D& ptg : cleaned) output->AddPoint3D(ptg);
    written = true;
  }
  if (batch) output->Unlock();
  if (!written) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_TOPOLOGY_EMPTYAFTERFIX), "", 0);
  if (_copy) *_copy = std::move(created);
}

}  // namespace

TGIS_Shape* TGIS_Topology::ClearShape(TGIS_Shape* _shp) {
  if (!_shp || !IsLineOrPolygon(*_shp)) return nullptr;
  const double t = Tolerance();
  CleanParts(*_shp, [t](const Points& p, bool closed) { return ClearPart(p, closed, t); },
             nullptr);
  return _shp;
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::ClearShapeCopy(TGIS_Shape* _shp) {
  if (!_shp || !IsLineOrPolygon(*_shp)) return nullptr;
  const double t = Tolerance();
  std::unique_ptr<TGIS_Shape> copy;
  CleanParts(*_shp, [t](const Points& p, bool closed) { return ClearPart(p, closed, t); },
             &copy);
  return copy;
}

TGIS_Shape* TGIS_Topology::FindAndDeleteLoops(TGIS_Shape* _shp) {
  if (!_shp || !IsLineOrPolygon(*_shp))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
  const double t = Tolerance();
  CleanParts(*_shp, [t](const Points& p, bool closed) { return DeleteLoopsOfPart(p, closed, t); },
             nullptr);
  return _shp;
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::FindAndDeleteLoopsCopy(TGIS_Shape* _shp) {
  if (!_shp || !IsLineOrPolygon(*_shp))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
  const double t = Tolerance();
  std::unique_ptr<TGIS_Shape> copy;
  CleanParts(*_shp, [t](const Points& p, bool closed) { return DeleteLoopsOfPart(p, closed, t); },
             &copy);
  return copy;
}
