/*
 * Implements a line shape made of parts, each a run of points. New points pass through one append
 * routine that keeps a lone first point doubled until a second one arrives, and the clipping and
 * segment extraction build their results through it. The measures read points back with GetPoint
 * and treat neighbouring points within a part as segments, so a gap between parts adds no length.
 * Walking along the line uses a running length carried from part to part. Some calls raise the
 * lock mode for a while, which decides whether coordinates are handled as stored or projected.
 */
#include "shapes/shape_arc.h"

#include <cmath>

#include "shapes/geometry_routines.h"
#include "shapes/rectangle_clip.h"
#include "styling/params_line.h"
#include "viewer/viewer.h"

TGIS_ShapeArc::TGIS_ShapeArc(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped,
                             int _uid, shapes::ShapeLayer* _layer, TGIS_DimensionType _dim)
    : TGIS_Shape(gisShapeTypeArc, _dim) {
  Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeArc::CreateCopy() const {
  // The copy gets uid 0 and no layer. MakeOwnGeometry is called before it is handed out, just as
  // the append routine does before writing points.
  auto copy = std::make_unique<TGIS_ShapeArc>(this, shapes::RecordBlocks{}, false, 0, nullptr,
                                              FDimension);
  copy->MakeOwnGeometry();
  return copy;
}

int TGIS_ShapeArc::SmartSize() {
  const auto& style = Params().Line();
  return SmartSizeFromField(style.SmartSizeField(), style.SmartSize());
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeArc::CreateEmpty(shapes::ShapeLayer* _layer,
                                                       TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0, _layer, _dim);
}

// Adding points.

void TGIS_ShapeArc::AppendToLastPart(const TGIS_Point3D& _stored, bool _added) {
  // The destructor marks the shape modified on each way out, covering the early return for a first
  // point and an exception during the append.
  struct MarkAtEnd {
    TGIS_ShapeArc& shape;
    ~MarkAtEnd() { shape.MarkModified(true); }
  } mark{*this};
  MakeOwnGeometry();
  FIsFixed = false;
  // A point needs a part to go to; a caller that forgot AddPart gets one instead of a write
  // through a missing parts block.
  if (GetNumParts() == 0) AddPart();
  // Points go only to the last part. Its size is read before anything is written, because the two
  // cases below depend on how many points it held on entry.
  const int part = GetNumParts() - 1;
  const int size = GetPartSize(part);
  auto append = [&] {
    if (FShape3D) SetPoint3DInternal(part, -1, _stored);
    else SetPointInternal(part, -1, {_stored.X, _stored.Y});
  };
  // A first point is stored twice, so a part begun by AddPoint has two points and one zero-length
  // segment from the start.
  if (_added && size == 0) {
    append();
    append();
    return;
  }
  // The second real point replaces the duplicate of the first. Adding A, B, C gives A,A, then A,B,
  // then A,B,C. Adding A again to A,A drops one and appends one, so the part stays A,A.
  if (_added && size == 2) {
    // The lock is raised only for this comparison, so the two points are compared in stored
    // coordinates. Shrinking the block by one removes the duplicate because the last part ends the
    // block.
    const LockSwitch stored(*this, gisLockProjection);
    if (GisPointsEqual(GetPoint(part, 0), GetPoint(part, 1))) SetNumPointsInBlock(NumPointsInBlock() - 1);
  }
  append();
}

// AddPoint and AddPoint3D hand over to each other when the shape has the other dimension. They
// test opposite values of FShape3D, so a call is passed on at most once. Conversion to layer
// coordinates is done only by the one that appends, never twice.
void TGIS_ShapeArc::AddPoint(const TGIS_Point& _ptg) {
  if (FShape3D) {
    AddPoint3D({_ptg.X, _ptg.Y, 0, 0});
    return;
  }
  const TGIS_Point p = ToLayer(_ptg);
  AppendToLastPart({p.X, p.Y, 0, 0}, true);
}

void TGIS_ShapeArc::AddPoint3D(const TGIS_Point3D& _ptg) {
  if (!FShape3D) {
    AddPoint({_ptg.X, _ptg.Y});
    return;
  }
  AppendToLastPart(ToLayer3D(_ptg), true);
}

// Takes coordinates already in the layer's own terms, so unlike AddPoint3D it does no ToLayer
// conversion.
void TGIS_ShapeArc::AppendStoredPoint3D(const TGIS_Point3D& _stored) {
  // Two equal points of a part (a line's ends on a pole, or as a file stores it) are two points
  // of the source, not a first point standing twice.
  AppendToLastPart(_stored, false);
}

// Clipping.

std::unique_ptr<TGIS_Shape> TGIS_ShapeArc::ClipCopy(const TGIS_Extent& _extent, bool _internal,
                                                    bool _3d) const {
  // The result keeps this line's uid and layer, and the fields and parameters are copied before
  // any point is added. A 2D clip uses an unknown dimension, while a 3D clip keeps this line's.
  auto result = std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, FUid,
                                                FLayer, _3d ? FDimension : gisDimensionUnknown);
  CopyChangedFieldsTo(*result);
  CopyParamsTo(*result);
  result->Lock(_internal ? gisLockInternal2 : gisLockInternal);
  ViewerPartPoints viewerPoints(*this);
  auto read = [&](int part, int pos) {
    return _3d ? GetPoint3D(part, pos) : GisPointTo3D(viewerPoints(part, pos));
  };
  auto add = [&](const TGIS_Point3D& p) {
    if (_3d) result->AddPoint3D(p);
    else result->AddPoint(GisPoint3DTo2D(p));
  };

  // The stored append is used here instead of add, so a part with a single point stays a single
  // point and is not doubled.
  if (IsInsideExtent(_extent, gisInsideTypeFull)) {
    // A whole copy keeps every point as this line holds it.
    for (int part = 0; part < GetNumParts(); ++part) {
      result->AddPart();
      for (int pos = 0; pos < GetPartSize(part); ++pos)
        result->AppendStoredPoint3D(read(part, pos));
    }
    result->Unlock();
    return result;
  }

  // Each segment emits at most three points; the vector grows as needed.
  std::vector<TGIS_Point3D> clipped;
  // Tests the middle of a piece, not its ends, since a piece crossing the whole extent also has
  // both ends on the border. With an extent of 0 to 10, the piece (0,5)-(10,5) has its middle at
  // (5,5) and is kept, while (0,5)-(0,10) has it at (0,7.5) and is dropped.
  auto onBorder = [&](const TGIS_Point& mid) {
    return std::fabs(_extent.XMin - mid.X) <= 1e-30 || std::fabs(_extent.XMax - mid.X) <= 1e-30 ||
           std::fabs(_extent.YMin - mid.Y) <= 1e-30 || std::fabs(_extent.YMax - mid.Y) <= 1e-30;
  };
  for (int part = 0; part < GetNumParts(); ++part) {
    const int size = GetPartSize(part);
    if (size < 1) continue;
    TGIS_Point3D a = read(part, 0);
    if (shapes::IsUnusable(GisPoint3DTo2D(a))) continue;
    clipped.clear();
    // The zero-length edge hands the start point to the clipper by itself before the real segments
    // follow.
    shapes::ClipEdgeToRectangle(a, a, _extent, clipped);
    for (int pos = 1; pos < size; ++pos) {
      const TGIS_Point3D b = read(part, pos);
      // An unusable point is stepped over without moving a, so the next segment starts from the
      // last usable point.
      if (shapes::IsUnusable(GisPoint3DTo2D(b))) continue;
      shapes::ClipEdgeToRectangle(a, b, _extent, clipped);
      a = b;
    }
    // Pieces along the border come from the corners the clipper adds for polygons; they end a
    // run, so a line that leaves and re-enters becomes separate parts.
    bool inRun = false;
    // Writing the bound as k + 1 keeps an empty list from wrapping the unsigned size below zero.
    for (std::size_t k = 0; k + 1 < clipped.size(); ++k) {
      const TGIS_Point mid{(clipped[k].X + clipped[k + 1].X) / 2,
                           (clipped[k].Y + clipped[k + 1].Y) / 2};
      if (onBorder(mid)) {
        inRun = false;
        continue;
      }
      // A run opens with both ends of its first piece, and later pieces add only their far end
      // because their near end is already there. The doubled start point made by the first add is
      // replaced by the second.
      if (!inRun) {
        result->AddPart();
        add(clipped[k]);
        inRun = true;
      }
      add(clipped[k + 1]);
    }
  }
  // A null result means that no piece of the line survived the clipping.
  if (result->IsEmpty()) return nullptr;
  result->Unlock();
  return result;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeArc::ClipToExtent(const TGIS_Extent& _extent,
                                                        bool _internal) const {
  return ClipCopy(_extent, _internal, false);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeArc::ClipToExtent3D(const TGIS_Extent& _extent,
                                                          bool _internal) const {
  return ClipCopy(_extent, _internal, true);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeArc::CutAtChartEdges() const {
  // No pieces gives null, so callers must check the result before drawing it.
  const std::vector<std::vector<TGIS_Point>> pieces = PartsCutAtChartEdges(false);
  if (pieces.empty()) return nullptr;
  return DrawingCopyOf(std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, FUid,
                                                       FLayer, gisDimensionUnknown),
                       pieces);
}

// Screen buffers.

bool TGIS_ShapeArc::PrepareDrawBuf(const shapes::ScreenMapping& _mapping,
                                   shapes::DrawBuffers& _buffers, int _tolerance,
                                   int& _parts) const {
  BufferAllParts(_mapping, _buffers, _tolerance, _parts);
  return false;
}

bool TGIS_ShapeArc::PrepareDrawBufPart(const shapes::ScreenMapping& _mapping,
                                       shapes::DrawBuffers& _buffers, int _tolerance, int _part,
                                       int& _count) const {
  _count = BufferOnePart(_mapping, _buffers, _tolerance, _part, true);
  return _count > 0;
}

// Measures.

double TGIS_ShapeArc::Distance2Part(const TGIS_Point& _ptg, double, int _part,
                                    TGIS_Point& _proj) const {
  // The projection starts as the query point itself, which is what the caller gets back along with
  // kNoDistance for a part without points.
  _proj = _ptg;
  const int size = GetPartSize(_part);
  if (size == 0) return shapes::kNoDistance;
  if (size == 1) {
    _proj = GetPoint(_part, 0);
    return GisPointDistance(_ptg, _proj);
  }
  double best = shapes::kNoDistance;
  TGIS_Point bestA;
  TGIS_Point bestB;
  for (int pos = 0; pos + 1 < size; ++pos) {
    const TGIS_Point a = GetPoint(_part, pos);
    const TGIS_Point b = GetPoint(_part, pos + 1);
    const double d = GisPointToSegmentDistance(a, b, _ptg);
    // The strict comparison keeps the earliest of equally near segments. Only the winner's ends
    // are remembered, so the nearest point is computed once, after the loop.
    if (d < best) {
      best = d;
      bestA = a;
      bestB = b;
    }
  }
  if (best < shapes::kNoDistance) _proj = GisNearestPointOnSegment(bestA, bestB, _ptg);
  return best;
}

double TGIS_ShapeArc::PartLength(int _part) const {
  // An index outside the parts counts as length 0. A part with one point, or with its first point
  // doubled, also measures 0.
  if (_part < 0 || _part >= GetNumParts()) return 0;
  double length = 0;
  const int size = GetPartSize(_part);
  for (int pos = 0; pos + 1 < size; ++pos)
    length += GisPointDistance(GetPoint(_part, pos), GetPoint(_part, pos + 1));
  return length;
}

double TGIS_ShapeArc::Length() const {
  double length = 0;
  for (int part = 0; part < GetNumParts(); ++part) length += PartLength(part);
  return length;
}

TGIS_Point TGIS_ShapeArc::Centroid() const {
  // Must be read before the lock is switched below, since the switch changes lockMode and the
  // caller's wish for a projected result would be lost.
  const bool project = FLayer && lockMode < gisLockProjection;
  TGIS_Point middle;
  {
    // The centroid is the point halfway along the total length, found in unprojected coordinates
    // and projected once at the end. With parts of length 4 and 6 the target is 5, which lies 1
    // into the second part.
    const LockSwitch stored(*this, gisLockInternal);
    middle = GetPointOnLine(Length() / 2, 0);
  }
  return project ? FLayer->Project(middle) : middle;
}

bool TGIS_ShapeArc::IsInsideCircle(const TGIS_Point& _center, double _range,
                                   TGIS_InsideType _itype) const {
  if (FIsEmpty) return false;
  const TGIS_Extent e = Extent();
  // Cheap rejection by bounding boxes before any point is measured.
  if (e.XMin > _center.X + _range || e.XMax < _center.X - _range ||
      e.YMin > _center.Y + _range || e.YMax < _center.Y - _range)
    return false;
  switch (_itype) {
    // Checking the vertices is enough here: a circle is convex, so a segment with both ends inside
    // lies inside as a whole.
    case gisInsideTypeFull:
      for (int part = 0; part < GetNumParts(); ++part)
        for (int pos = 0; pos < GetPartSize(part); ++pos)
          if (GisPointDistance(_center, GetPoint(part, pos)) > _range) return false;
      return true;
    case gisInsideTypeCentroid:
      return GisPointDistance(_center, Centroid()) <= _range;
    case gisInsideTypePartial:
      for (int part = 0; part < GetNumParts(); ++part)
        for (int pos = 0; pos < GetPartSize(part); ++pos)
          if (GisPointDistance(_center, GetPoint(part, pos)) <= _range) return true;
      // Catches a line that crosses the circle with no vertex in it, such as (-5,0)-(5,0) against
      // a circle of range 1 around (0,0).
      for (int part = 0; part < GetNumParts(); ++part)
        for (int pos = 0; pos + 1 < GetPartSize(part); ++pos)
          if (GisPointToSegmentDistance(GetPoint(part, pos), GetPoint(part, pos + 1), _center) <=
              _range)
            return true;
      return false;
    default:
      return false;
  }
}

bool TGIS_ShapeArc::IsCommonPoint(const TGIS_Shape* _shape) const {
  if (!_shape || FIsEmpty || _shape->IsEmpty()) return false;
  // Stops at the first segment for which the test returns true.
  auto forEachSegment = [&](auto&& test) {
    for (int part = 0; part < GetNumParts(); ++part)
      for (int pos = 0; pos + 1 < GetPartSize(part); ++pos)
        if (test(GetPoint(part, pos), GetPoint(part, pos + 1))) return true;
    return false;
  };
  switch (_shape->ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint:
      for (int pos = 0; pos < _shape->GetPartSize(0); ++pos) {
        const TGIS_Point p = _shape->GetPoint(0, pos);
        const bool onLine = forEachSegment([&](const TGIS_Point& a, const TGIS_Point& b) {
          // r is the position of p along the segment as a fraction, and s its sideways offset
          // relative to the segment's length. For (0,0)-(4,0), the point (1,0) gives r 0.25 and s
          // 0 and so matches, while (1,2) gives s -0.5 and does not.
          const double l2 = (b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y);
          const double r = ((p.X - a.X) * (b.X - a.X) + (p.Y - a.Y) * (b.Y - a.Y)) / l2;
          const double s = ((a.Y - p.Y) * (b.X - a.X) - (a.X - p.X) * (b.Y - a.Y)) / l2;
          return r >= 0 && r <= 1 && s == 0;
        });
        if (onLine) return true;
      }
      return false;
    case gisShapeTypeArc:
      return forEachSegment([&](const TGIS_Point& a, const TGIS_Point& b) {
        for (int pos = 0; pos + 1 < _shape->GetPartSize(0); ++pos) {
          const TGIS_Point c = _shape->GetPoint(0, pos);
          const TGIS_Point d = _shape->GetPoint(0, pos + 1);
          if (GisSegmentsIntersect({a.X, a.Y, b.X, b.Y}, {c.X, c.Y, d.X, d.Y})) return true;
        }
        return false;
      });
    case gisShapeTypePolygon:
      return IsInsidePolygon(_shape, gisInsideTypePartial);
    default:
      return false;
  }
}

// Walking along the line.

double TGIS_ShapeArc::GetDistanceOnLine(const TGIS_Point& _ptg, int& _side, int& _location,
                                        double& _distance, int _part) const {
  // A part that the line does not have walks nothing.
  const int first = _part < 0 ? 0 : _part;
  // For an index past the end, last falls below first and the loop never runs. The caller then
  // gets 0, with kNoDistance as distance and 2 for both side and location.
  const int last = _part < 0 || _part >= GetNumParts() ? GetNumParts() - 1 : _part;
  double running = 0;
  double best = shapes::kNoDistance;
  double result = 0;
  int side = 2;
  int location = 2;
  bool found = false;
  bool inner = false;
  for (int part = first; part <= last; ++part) {
    const int size = GetPartSize(part);
    for (int i = 0; i + 1 < size; ++i) {
      const TGIS_Point a = GetPoint(part, i);
      const TGIS_Point b = GetPoint(part, i + 1);
      const double seg = GisPointDistance(a, b);
      double d;
      double along;
      int segSide;
      int segLocation;
      // Equal ends would make the fraction below divide by zero. Such a segment has no direction,
      // so side and location are 2 unless the point lies exactly on it.
      if (GisPointsEqual(a, b)) {
        d = GisPointDistance(a, _ptg);
        segSide = segLocation = d != 0 ? 2 : 0;
        along = 0;
      } else {
        // Fraction of the segment at which the point projects. For (0,0)-(10,0) and the point
        // (3,4), t is 30/100 = 0.3, so along is 3 and d is 4.
        const double t = ((_ptg.X - a.X) * (b.X - a.X) + (_ptg.Y - a.Y) * (b.Y - a.Y)) / (seg * seg);
        if (t < 0) {
          d = GisPointDistance(_ptg, a);
          segLocation = -1;
          along = 0;
        } else if (t > 1) {
          d = GisPointDistance(_ptg, b);
          segLocation = 1;
          along = seg;
        } else {
          d = GisPointToSegmentDistance(a, b, _ptg);
          segLocation = 0;
          along = t * seg;
        }
        // The sign tells the side when walking from a to b with Y pointing up: -1 is left, 1 is
        // right, 0 is on the line within the tolerance. The point (3,4) beside (0,0)-(10,0) gives
        // -40, hence -1.
        const double sign = (b.Y - a.Y) * _ptg.X + (a.X - b.X) * _ptg.Y + (b.X * a.Y - a.X * b.Y);
        segSide = std::fabs(sign) <= 1e-12 ? 0 : (sign < 0 ? -1 : 1);
      }
      if (d < best) {
        best = d;
        // running holds the length of the segments walked before this one, earlier parts included.
        // When a single part is asked for, the distance is counted from that part's start.
        result = running + along;
        side = segSide;
        location = segLocation;
        found = true;
        inner = i != 0 && i != size - 2;
      }
      running += seg;
    }
  }
  _distance = best;
  _side = side;
  // A winning segment that is neither first nor last in its part reports 0, whatever its own
  // location was.
  _location = found && inner ? 0 : location;
  return result;
}

TGIS_Point TGIS_ShapeArc::GetPointOnLine(double _distance, double _offset, int _part) const {
  const int first = _part < 0 ? 0 : _part;
  const int last = _part < 0 || _part >= GetNumParts() ? GetNumParts() - 1 : _part;
  double running = 0;
  bool walked = false;
  bool found = false;
  TGIS_Point a;
  TGIS_Point b;
  for (int part = first; part <= last && !found; ++part) {
    const int size = GetPartSize(part);
    for (int i = 0; i + 1 < size; ++i) {
      a = GetPoint(part, i);
      b = GetPoint(part, i + 1);
      walked = true;
      const double seg = GisPointDistance(a, b);
      // running is not advanced past the segment found, so _distance - running is the offset from
      // its start a. A negative distance stops at the first segment and extends it backwards.
      if (running + seg >= _distance) {
        found = true;
        break;
      }
      running += seg;
    }
  }
  // Without a single segment to walk, the answer is the line's first point, or (0,0) for an empty
  // line.
  if (!walked) return FIsEmpty ? TGIS_Point{0, 0} : GetFirstPoint();
  const double seg = GisPointDistance(a, b);
  TGIS_Point result;
  if (seg == 0) {
    result = a;
  } else if (_distance > 0 && !found) {
    // Past the end, running already includes the last segment, so the excess is measured from b.
    // On (0,0)-(10,0) a distance of 12 gives 10 + 2, the point (12,0).
    result = {b.X + (b.X - a.X) / seg * (_distance - running),
              b.Y + (b.Y - a.Y) / seg * (_distance - running)};
  } else {
    result = {a.X + (b.X - a.X) / seg * (_distance - running),
              a.Y + (b.Y - a.Y) / seg * (_distance - running)};
  }
  // A positive offset moves the point to the right of the walking direction with Y up, the side
  // GetDistanceOnLine reports as 1. For (0,0)-(3,4) dx is 0.6 and dy 0.8, so an offset of 5 shifts
  // the point by (4,-3).
  if (_offset != 0 && seg != 0) {
    if (a.Y == b.Y) {
      result.Y += a.X > b.X ? _offset : -_offset;
    } else {
      const double dx = std::fabs(b.X - a.X) / seg;
      const double dy = std::fabs(b.Y - a.Y) / seg;
      result.X += a.Y > b.Y ? -_offset * dy : _offset * dy;
      result.Y += a.X > b.X ? _offset * dx : -_offset * dx;
    }
  }
  return result;
}

std::unique_ptr<TGIS_ShapeArc> TGIS_ShapeArc::GetSegment(double _from, double _to,
                                                         int _part) const {
  if (_from > _to) return nullptr;
  auto result = std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, -1, nullptr);
  // A part index past the end yields an empty line, not null, and returns before the lock is
  // taken.
  if (_part >= GetNumParts()) return result;
  const int first = _part < 0 ? 0 : _part;
  const int last = _part < 0 ? GetNumParts() - 1 : _part;
  result->Lock(gisLockExtent);
  // Moves only forward: before _from, between the two distances, then finished. The state outlives
  // a part, so a stretch may span several.
  enum { kBefore, kInside, kDone } state = kBefore;
  double running = 0;
  auto along = [](const TGIS_Point& a, const TGIS_Point& b, double seg, double at) {
    if (seg == 0) return a;
    return TGIS_Point{a.X + (b.X - a.X) / seg * at, a.Y + (b.Y - a.Y) / seg * at};
  };
  try {
    for (int part = first; part <= last && state != kDone; ++part) {
      const int size = GetPartSize(part);
      if (size < 1) continue;
      TGIS_Point a = GetPoint(part, 0);
      bool pending = true;
      // The stretch began in an earlier part, so this part opens a new one in the result and
      // starts at its own first point.
      if (state == kInside) {
        result->AddPart();
        result->AddPoint(a);
        pending = false;
      }
      for (int k = 1; k < size; ++k) {
        const TGIS_Point b = GetPoint(part, k);
        const double seg = GisPointDistance(a, b);
        // On (0,0),(10,0),(10,10), asking for 4 to 15 enters at (4,0), keeps the vertex (10,0) and
        // ends at (10,5). If _from falls exactly on a vertex, that vertex is added twice, and
        // AddPoint's handling of a doubled first point absorbs the repeat.
        if (state == kBefore && _from <= running + seg) {
          state = kInside;
          if (pending) {
            result->AddPart();
            pending = false;
          }
          result->AddPoint(along(a, b, seg, _from - running));
        }
        // Tested after the entry above, in the same pass, because both distances can fall within
        // one segment. A _to beyond the line never gets here, and the result then ends at the last
        // vertex.
        if (state == kInside && _to <= running + seg) {
          state = kDone;
          result->AddPoint(along(a, b, seg, _to - running));
          break;
        }
        if (state == kInside) result->AddPoint(b);
        a = b;
        running += seg;
      }
    }
  } catch (...) {
    // The lock has to be released on this path too before the exception travels on.
    result->Unlock();
    throw;
  }
  result->Unlock();
  // A _from beyond the walked length never enters the stretch, so no point was added and the
  // answer is null.
  if (result->IsEmpty()) return nullptr;
  return result;
}
