// Splitting a shape along a line: lines at the crossings, polygons into the areas on either side,
// multipoints by the areas of their extent.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "geometry/line_breaks.h"
#include "geometry/pass_budget.h"
#include "geometry/segment_index.h"
#include "geometry/split_faces.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"

namespace {

using geometry::SplitPiece;
using geometry::SplitRing;

bool ExtentsOverlap(const TGIS_Extent& _a, const TGIS_Extent& _b) {
  return _a.XMin <= _b.XMax && _b.XMin <= _a.XMax && _a.YMin <= _b.YMax && _b.YMin <= _a.YMax;
}

std::unique_ptr<TGIS_Topology::ShapeList> OneCopy(const TGIS_Shape& _shape) {
  auto list = std::make_unique<TGIS_Topology::ShapeList>();
  list->push_back(_shape.CreateCopy());
  return list;
}

// The parts of a shape as it reports them; rings without their closing point.
std::vector<SplitRing> PartsOf(const TGIS_Shape& _shape, bool _rings) {
  std::vector<SplitRing> parts;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    SplitRing& points = parts.emplace_back();
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos)
      points.push_back(_shape.GetPoint(part, pos));
    if (_rings && points.size() > 1 && GisPointsEqual(points.front(), points.back()))
      points.pop_back();
  }
  return parts;
}

// The line cut at the cutter's crossings: pieces never run from one part into the next, and a
// one-point remainder is dropped.
std::unique_ptr<TGIS_Topology::ShapeList> SplitLine(const TGIS_Shape& _line,
                                                    const TGIS_Shape& _cutter,
                                                    double _tolerance) {
  std::vector<geometry::ExPoint> points;
  for (int part = 0; part < _line.GetNumParts(); ++part)
    for (int pos = 0; pos < _line.GetPartSize(part); ++pos)
      points.push_back({_line.GetPoint3D(part, pos), false, pos == 0});
  for (int part = 0; part < _cutter.GetNumParts(); ++part)
    for (int pos = 0; pos + 1 < _cutter.GetPartSize(part); ++pos) {
      const TGIS_Point a = _cutter.GetPoint(part, pos);
      const TGIS_Point b = _cutter.GetPoint(part, pos + 1);
      if (!GisPointsEqual(a, b)) geometry::MarkSegment(points, a, b, _tolerance);
    }

  auto list = std::make_unique<TGIS_Topology::ShapeList>();
  std::vector<TGIS_Point3D> piece;
  const auto finish = [&] {
    if (piece.size() >= 2) {
      std::unique_ptr<TGIS_Shape> shape = _line.CreateCopy();
      shape->Reset();
      shape->AddPart();
      for (const TGIS_Point3D& p : piece) shape->AddPoint3D(p);
      list->push_back(std::move(shape));
    }
    piece.clear();
  };
  for (const geometry::ExPoint& point : points) {
    if (point.IsPartStart) finish();
    piece.push_back(point.Point);
    if (point.IsCross && piece.size() > 1) {
      finish();
      piece.push_back(point.Point);
    }
  }
  finish();
  if (list->empty()) return nullptr;
  return list;
}

// The Z and M of the pieces' corners, which are cut in the plane: a corner of the subject keeps
// its own, a point on a subject's edge takes them in proportion along the edge (the cutter's
// values there do not move the subject's surface), a corner of the cutter inside the subject the
// cutter's, and so does a point on the cutter's edge alone.
class HeightsAndMeasures {
 public:
  HeightsAndMeasures(const TGIS_Shape& _subject, const TGIS_Shape& _cutter) {
    for (const TGIS_Shape* shape : {&_subject, &_cutter})
      for (int part = 0; part < shape->GetNumParts(); ++part)
        for (int pos = 0; pos < shape->GetPartSize(part); ++pos) {
          const TGIS_Point3D p = shape->GetPoint3D(part, pos);
          corners.try_emplace({p.X, p.Y}, p);
        }
    for (int part = 0; part < _subject.GetNumParts(); ++part) {
      const int size = _subject.GetPartSize(part);
      for (int pos = 0; pos < size; ++pos)
        edges.push_back(
            {_subject.GetPoint3D(part, pos), _subject.GetPoint3D(part, (pos + 1) % size)});
    }
    for (int part = 0; part < _cutter.GetNumParts(); ++part)
      for (int pos = 0; pos + 1 < _cutter.GetPartSize(part); ++pos)
        edges.push_back({_cutter.GetPoint3D(part, pos), _cutter.GetPoint3D(part, pos + 1)});
  }

  // (the subject's edges first: a point where the cutter crosses the subject's edge lies on the
  // subject; a point on the cutter alone, where it crosses itself, takes the cutter's)
  TGIS_Point3D At(const TGIS_Point& _p, double _tolerance) const {
    const auto corner = corners.find({_p.X, _p.Y});
    if (corner != corners.end()) return corner->second;
    for (const auto& [a, b] : edges) {
      const double dx = b.X - a.X;
      const double dy = b.Y - a.Y;
      const double length2 = dx * dx + dy * dy;
      if (length2 == 0) continue;
      const double t = ((_p.X - a.X) * dx + (_p.Y - a.Y) * dy) / length2;
      if (t < 0 || t > 1) continue;
      if (GisPointDistance(_p, {a.X + t * dx, a.Y + t * dy}) > _tolerance) continue;
      return {_p.X, _p.Y, a.Z + t * (b.Z - a.Z), a.M + t * (b.M - a.M)};
    }
    return {_p.X, _p.Y, 0, 0};
  }

 private:
  std::map<std::pair<double, double>, TGIS_Point3D> corners;
  // The subject's edges, then the cutter's.
  std::vector<std::pair<TGIS_Point3D, TGIS_Point3D>> edges;
};

bool HasHeightsOrMeasures(const TGIS_Shape& _shape) {
  return _shape.Dimension() == gisDimensionXYZ || _shape.Dimension() == gisDimensionXYM ||
         _shape.Dimension() == gisDimensionXYZM;
}

// A polygon piece written into a copy of `_subject`, at the lock level the points were read at,
// with the Z and M of its corners when the subject has them; marked fixed, as the engine built it.
std::unique_ptr<TGIS_Shape> PieceShape(const TGIS_Shape& _subject, const SplitPiece& _piece,
                                       const HeightsAndMeasures* _zm, double _tolerance) {
  std::unique_ptr<TGIS_Shape> shape = _subject.CreateCopy();
  shape->Reset();
  shape->Lock(_subject.LockLevel() < gisLockProjection ? gisLockExtent : _subject.LockLevel());
  const auto addRing = [&](const SplitRing& _ring) {
    shape->AddPart();
    for (const TGIS_Point& p : _ring) {
      if (_zm)
        shape->AddPoint3D(_zm->At(p, _tolerance));
      else
        shape->AddPoint(p);
    }
  };
  addRing(_piece.Outer);
  for (const SplitRing& hole : _piece.Holes) addRing(hole);
  shape->Unlock();
  shape->SetIsFixed(true);
  return shape;
}

// Whether a polygon crosses itself and the cutter more often than an overlay's operands may come
// to hold vertices (geometry::PassBudget): each clear crossing puts a point into two rings of
// the repaired polygon or of the pieces. Counted through the segment index before any work, so
// that a refusal comes at once where the repair and the cuts ran for minutes.
bool CrossedPastTheBudget(const TGIS_Shape& _shape, const TGIS_Shape& _cutter, double _margin) {
  geometry::KeptVector<geometry::IndexedSegment> edges;
  const auto add = [&](const TGIS_Shape& _from, bool _closed) {
    for (int part = 0; part < _from.GetNumParts(); ++part) {
      const int n = _from.GetPartSize(part);
      for (int pos = 0; pos + 1 < n || (_closed && pos < n && n > 2); ++pos) {
        const TGIS_Point a = _from.GetPoint(part, pos);
        const TGIS_Point b = _from.GetPoint(part, (pos + 1) % n);
        if (!GisPointsEqual(a, b)) edges.push_back({a, b});
      }
    }
  };
  add(_shape, true);
  const std::size_t own = edges.size();
  const long long vertices = static_cast<long long>(_shape.GetNumPoints()) + _cutter.GetNumPoints();
  const long long most = geometry::PassBudget::MostOverlayVertices(vertices) - vertices;
  if (most <= 0) return true;
  const auto room = static_cast<std::size_t>(most / 2);
  if (geometry::CountClearCrossings(geometry::SegmentIndex(edges), _margin, 0, room) > room)
    return true;
  add(_cutter, false);
  if (edges.size() == own) return false;
  return geometry::CountClearCrossings(geometry::SegmentIndex(std::move(edges)), _margin, own,
                                       room) > room;
}

}  // namespace

std::unique_ptr<TGIS_Topology::ShapeList> TGIS_Topology::SplitByArc(TGIS_Shape* _shape,
                                                                    TGIS_ShapeArc* _arc,
                                                                    bool _fixshape) {
  abortReason = gisTopologyAbortNone;
  const bool kindFits = _shape && (_shape->ShapeType() == gisShapeTypeArc ||
                                   _shape->ShapeType() == gisShapeTypePolygon ||
                                   _shape->ShapeType() == gisShapeTypeMultiPoint);
  if (!kindFits || !_arc || _arc->ShapeType() != gisShapeTypeArc)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
  if (_arc->IsEmpty() || _arc->GetPartSize(0) <= 1 ||
      !ExtentsOverlap(_shape->Extent(), _arc->Extent()))
    return OneCopy(*_shape);

  pshape1 = _shape;
  pshape2 = _arc;
  if (!PrepareTolerance()) return nullptr;
  _arc->SetIsFixed(false);
  const double tolerance = Tolerance();

  if (_shape->ShapeType() == gisShapeTypeArc) {
    if (_shape->IsEmpty() || _shape->GetPartSize(0) <= 1) return nullptr;
    return SplitLine(*_shape, *_arc, tolerance);
  }

  std::vector<SplitRing> rings;
  if (_shape->ShapeType() == gisShapeTypePolygon) {
    if (_shape->IsEmpty() || _shape->GetPartSize(0) < 3) return nullptr;
    if (CrossedPastTheBudget(*_shape, *_arc, kClearCrossingSteps * gridStep)) {
      SpendBudget();
      return nullptr;
    }
    if (_fixshape) FixShape(_shape);
    rings = PartsOf(*_shape, true);
  } else {
    if (_shape->IsEmpty() || _shape->GetPartSize(0) < 1) return nullptr;
    const TGIS_Extent e =
        _shape->LockLevel() < gisLockProjection ? _shape->ProjectedExtent() : _shape->Extent();
    rings.push_back({{e.XMin, e.YMin}, {e.XMin, e.YMax}, {e.XMax, e.YMax}, {e.XMax, e.YMin}});
  }

  std::vector<SplitRing> cutters = PartsOf(*_arc, false);
  // A cutter whose ends meet within the tolerance is a ring: it cuts out what it encloses.
  const bool ringCutter = cutters.size() == 1 && cutters[0].size() > 2 &&
                          GisPointDistance(cutters[0].front(), cutters[0].back()) <= tolerance;
  if (ringCutter) cutters[0].back() = cutters[0].front();
  std::vector<SplitPiece> pieces = geometry::SplitAreaAlongLines(rings, cutters, tolerance);
  if (!ringCutter && pieces.size() <= 1) return OneCopy(*_shape);

  auto list = std::make_unique<ShapeList>();
  if (_shape->ShapeType() == gisShapeTypePolygon) {
    std::optional<HeightsAndMeasures> zm;
    if (HasHeightsOrMeasures(*_shape)) zm.emplace(*_shape, *_arc);
    for (const SplitPiece& piece : pieces)
      list->push_back(PieceShape(*_shape, piece, zm ? &*zm : nullptr, tolerance));
  } else {
    // Each point goes to the first piece that holds it, inside or on its outline.
    std::vector<std::unique_ptr<TGIS_Shape>> groups;
    for (size_t i = 0; i < pieces.size(); ++i)
      groups.push_back(std::make_unique<TGIS_ShapeMultiPoint>(
          nullptr, shapes::RecordBlocks{}, false, _shape->Uid(), _shape->Layer(),
          _shape->Dimension()));
    for (int part = 0; part < _shape->GetNumParts(); ++part)
      for (int pos = 0; pos < _shape->GetPartSize(part); ++pos) {
        const TGIS_Point3D p = _shape->GetPoint3D(part, pos);
        for (size_t i = 0; i < pieces.size(); ++i)
          if (geometry::SplitPieceHolds(pieces[i], GisPoint3DTo2D(p), tolerance)) {
            if (groups[i]->GetNumParts() == 0) groups[i]->AddPart();
            groups[i]->AddPoint3D(p);
            break;
          }
      }
    for (auto& group : groups)
      if (!group->IsEmpty()) list->push_back(std::move(group));
    if (list->empty()) return nullptr;
  }
  if (list->empty()) list->push_back(_shape->CreateCopy());
  for (auto& shape : *list) shape->Unlock();
  return list;
}
