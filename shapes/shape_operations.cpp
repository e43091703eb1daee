/*
 * Builds new geometry from a shape's points: splitting, joining, reversing, simplifying,
 * smoothing, transforming and stroking arcs. Most in-place variants let the const method build a
 * separate result and then take it over through CopyGeometry, so a failure while computing leaves
 * the shape as it was. TransformPoints and ChangeWinding instead rewrite a shape from a copy taken
 * before its Reset. Points are added under a lock, which scope guards release in nearly every
 * method.
 */
#include <cmath>
#include <numbers>

#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_polygon.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Unlocks a shape when the scope ends, also when an error passes.
struct UnlockAtEnd {
  // Refers to the shape, not to the pointer that owns it, so the guard still reaches the shape
  // after a return statement has moved the pointer out. Declare it after that pointer, so that on
  // an error the shape is unlocked before it is freed.
  TGIS_Shape& shape;
  ~UnlockAtEnd() { shape.Unlock(); }
};

// Gives null for every type but these three; Join passes that null on as its sign that it cannot
// build the result.
std::unique_ptr<TGIS_Shape> NewShapeOfType(TGIS_ShapeType _type, shapes::ShapeLayer* _layer,
                                           TGIS_DimensionType _dim) {
  switch (_type) {
    case gisShapeTypeMultiPoint:
      return std::make_unique<TGIS_ShapeMultiPoint>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                    _layer, _dim);
    case gisShapeTypeArc:
      return std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                             _dim);
    case gisShapeTypePolygon:
      return std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                                 _dim);
    default:
      return nullptr;
  }
}

// A 3 x 3 matrix (rows m11..m13, m21..m23, m31..m33) about an origin, then a shift.
struct Affine3D {
  // Subtracted before the matrix is applied and added back afterwards, so this point moves only by
  // the shift.
  TGIS_Point3D origin;
  // Stored row by row and applied to a row vector: new X takes m11, m21 and m31, which are
  // elements 0, 3 and 6. With m12 = 1, m21 = -1 and m11 = m22 = 0, the offset (1, 0) becomes (0,
  // 1), a quarter turn.
  double m[9];
  double shift[3];
};

// Replaces the target's points by their images; M stays.
void TransformPoints(TGIS_Shape& _target, const Affine3D& _a) {
  // The copy must come before the Reset, which takes away the points that the loop reads.
  const std::unique_ptr<TGIS_Shape> source = _target.CreateCopy();
  _target.Reset();
  _target.Lock(gisLockExtent);
  const UnlockAtEnd unlock{_target};
  const double* m = _a.m;
  for (int part = 0; part < source->GetNumParts(); ++part) {
    _target.AddPart();
    for (int pos = 0; pos < source->GetPartSize(part); ++pos) {
      const TGIS_Point3D p = source->GetPoint3D(part, pos);
      const TGIS_Point3D d = GisPoint3DSubtract(p, _a.origin);
      _target.AddPoint3D({d.X * m[0] + d.Y * m[3] + d.Z * m[6] + _a.shift[0] + _a.origin.X,
                          d.X * m[1] + d.Y * m[4] + d.Z * m[7] + _a.shift[1] + _a.origin.Y,
                          d.X * m[2] + d.Y * m[5] + d.Z * m[8] + _a.shift[2] + _a.origin.Z, p.M});
    }
  }
}

bool IsLineOrArea(TGIS_ShapeType _type) {
  return _type == gisShapeTypeArc || _type == gisShapeTypePolygon;
}

// Douglas-Peucker marks over the retained points (on a work stack, so long lines cannot exhaust
// the call stack).
void MarkDouglasPeucker(const std::vector<TGIS_Point3D>& _k, double _t2, std::vector<bool>& _marks) {
  // Needs at least one point, since size() - 1 would wrap around on an empty list. Each range
  // names two retained ends, and only the points strictly between them are tested.
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, _k.size() - 1}};
  while (!ranges.empty()) {
    const auto [j, l] = ranges.back();
    ranges.pop_back();
    if (l <= j + 1) continue;
    const TGIS_Point3D u = GisPoint3DSubtract(_k[l], _k[j]);
    const double cu = u.X * u.X + u.Y * u.Y + u.Z * u.Z;
    double largest = 0;
    std::size_t found = j;
    for (std::size_t i = j + 1; i < l; ++i) {
      const TGIS_Point3D w = GisPoint3DSubtract(_k[i], _k[j]);
      const double cw = w.X * u.X + w.Y * u.Y + w.Z * u.Z;
      TGIS_Point3D to;
      // Takes the nearest place on the segment, not on the endless line through it. For a chord
      // from (0, 0) to (10, 0) and the point (4, 3), cw is 40 and cu 100, so the foot is (4, 0)
      // and d2 is 9. In a closed ring both ends coincide: cu and cw are then 0, and this first
      // branch keeps the division by cu from being reached.
      if (cw <= 0) to = _k[j];
      else if (cu <= cw) to = _k[l];
      else to = {_k[j].X + cw / cu * u.X, _k[j].Y + cw / cu * u.Y, _k[j].Z + cw / cu * u.Z, 0};
      const TGIS_Point3D d = GisPoint3DSubtract(_k[i], to);
      const double d2 = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
      if (d2 > largest) {
        largest = d2;
        found = i;
      }
    }
    // Both sides are squared, and a point exactly at the tolerance is dropped: d2 = 9 is marked
    // for a tolerance of 2 (9 > 4) but not for 3.
    if (largest > _t2) {
      _marks[found] = true;
      // Pushed in reverse so that j..i is worked on before i..l.
      ranges.push_back({found, l});
      ranges.push_back({j, found});
    }
  }
}

}  // namespace

std::vector<std::unique_ptr<TGIS_Shape>> TGIS_Shape::Split() const {
  std::vector<std::unique_ptr<TGIS_Shape>> pieces;
  // A shape of one part gives an empty list, not a list holding a copy of itself.
  if (GetNumParts() < 2) return pieces;
  const LockSwitch stored(*this, gisLockProjection);
  for (int part = 0; part < GetNumParts(); ++part) {
    const int size = GetPartSize(part);
    // Parts without points give no piece, so a piece's index can differ from its part number.
    if (size < 1) continue;
    std::unique_ptr<TGIS_Shape> piece = CreateCopy();
    piece->Lock(gisLockProjection);
    piece->Reset();
    piece->AddPart();
    for (int pos = 0; pos < size; ++pos) piece->AddPoint(GetPoint(part, pos));
    piece->Unlock();
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::Join(const TGIS_Shape& _shape) const {
  // The type and the layer come from the argument, but the dimension from this shape.
  std::unique_ptr<TGIS_Shape> result = NewShapeOfType(_shape.ShapeType(), _shape.Layer(), FDimension);
  if (!result) return nullptr;
  {
    const LockSwitch thisStored(*this, gisLockInternal);
    const LockSwitch otherStored(_shape, gisLockInternal);
    result->Lock(gisLockInternal);
    const UnlockAtEnd unlock{*result};
    // True while the argument's first point may still run on from this shape's last point; it
    // stays false when this shape has no points.
    bool continues = false;
    TGIS_Point3D last{};
    for (int part = 0; part < GetNumParts(); ++part) {
      const int size = GetPartSize(part);
      for (int pos = 0; pos < size; ++pos) {
        // The part is opened at its first point, so parts without points are left out of the
        // result.
        if (pos == 0) result->AddPart();
        last = GetPoint3D(part, pos);
        result->AddPoint3D(last);
        continues = true;
      }
    }
    // Rings have to stay separate parts, even where one starts at the point on which another ends.
    if (_shape.ShapeType() == gisShapeTypePolygon) continues = false;
    for (int part = 0; part < _shape.GetNumParts(); ++part) {
      const int size = _shape.GetPartSize(part);
      for (int pos = 0; pos < size; ++pos) {
        const TGIS_Point3D p = _shape.GetPoint3D(part, pos);
        // Only an exact meeting continues the last part. If this shape ends at (5, 0) and the
        // argument starts there, no part is added and both run on as one; a start at (5, 1) opens
        // a new part. The flag is cleared at the first point either way, so later parts always
        // open their own.
        if (continues && GisPoint3DDistance(p, last) > 0) continues = false;
        if (pos == 0) {
          if (continues) continues = false;
          else result->AddPart();
        }
        result->AddPoint3D(p);
      }
    }
  }
  return result;
}

TGIS_Shape* TGIS_Shape::JoinInPlace(const TGIS_Shape& _shape) {
  std::unique_ptr<TGIS_Shape> joined = Join(_shape);
  // Null means that the argument's type cannot be joined; this shape is then unchanged.
  if (!joined) return nullptr;
  CopyGeometry(joined.get());
  return this;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::Reverse() const {
  if (FShapeType == gisShapeTypePoint) return nullptr;
  std::unique_ptr<TGIS_Shape> result = CreateCopy();
  result->Reset();
  const LockSwitch stored(*this, gisLockInternal);
  result->Lock(gisLockInternal);
  const UnlockAtEnd unlock{*result};
  // The order of the parts turns round as well as the points in each: parts (1, 2) and (3, 4)
  // become (4, 3) and (2, 1).
  for (int part = GetNumParts() - 1; part >= 0; --part) {
    const int size = GetPartSize(part);
    if (size < 1) continue;
    result->AddPart();
    for (int pos = size - 1; pos >= 0; --pos) result->AddPoint(GetPoint(part, pos));
  }
  return result;
}

TGIS_Shape* TGIS_Shape::ReverseInPlace() {
  std::unique_ptr<TGIS_Shape> reversed = Reverse();
  if (!reversed) return nullptr;
  CopyGeometry(reversed.get());
  return this;
}

// Thins each part in two passes: the first drops points closer than the tolerance to the last
// retained one, the second runs Douglas-Peucker over what remains. The tolerance is only used
// squared, so its sign has no effect.
std::unique_ptr<TGIS_Shape> TGIS_Shape::Simplify(double _tolerance) const {
  if (!IsLineOrArea(FShapeType)) return nullptr;
  std::unique_ptr<TGIS_Shape> result = CreateEmpty(FLayer, FDimension);
  result->Lock(gisLockExtent);
  const UnlockAtEnd unlock{*result};
  const double t2 = _tolerance * _tolerance;
  auto distance2 = [](const TGIS_Point3D& a, const TGIS_Point3D& b) {
    const TGIS_Point3D d = GisPoint3DSubtract(a, b);
    return d.X * d.X + d.Y * d.Y + d.Z * d.Z;
  };
  std::vector<TGIS_Point3D> kept;
  std::vector<bool> marks;
  for (int part = 0; part < GetNumParts(); ++part) {
    // Added before the size is tested, so that an empty part stays and the part numbers match the
    // source.
    result->AddPart();
    const int size = GetPartSize(part);
    if (size == 0) continue;
    auto read = [&](int pos) {
      TGIS_Point3D p = GetPoint3D(part, pos);
      // Without this a stored Z would count in the distances of a shape that is treated as flat.
      if (!FShape3D) p.Z = 0;
      return p;
    };
    kept.assign(1, read(0));
    bool lastKept = size == 1;
    for (int pos = 1; pos < size; ++pos) {
      const TGIS_Point3D p = read(pos);
      // Measured from the last retained point, not from the previous one, so a run of tiny steps
      // cannot vanish altogether. A tolerance of 0 retains every point here.
      lastKept = distance2(p, kept.back()) >= t2;
      if (lastKept) kept.push_back(p);
    }
    // The part's end must survive even when it lies close to the last retained point. With X
    // values 0, 1, 5, 5.5 and tolerance 2, the loop retains 0 and 5, and 5.5 is put back here; the
    // second pass then drops 5 as lying on the chord.
    if (!lastKept) kept.push_back(read(size - 1));
    marks.assign(kept.size(), false);
    marks.front() = marks.back() = true;
    MarkDouglasPeucker(kept, t2, marks);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (!marks[i]) continue;
      if (FShape3D) result->AddPoint3D(kept[i]);
      else result->AddPoint(GisPoint3DTo2D(kept[i]));
    }
  }
  return result;
}

TGIS_Shape* TGIS_Shape::SimplifyInPlace(double _tolerance) {
  std::unique_ptr<TGIS_Shape> simplified = Simplify(_tolerance);
  // Unlike JoinInPlace and ReverseInPlace, an unsupported type returns this shape unchanged, not
  // null.
  if (!simplified) return this;
  CopyGeometry(simplified.get());
  return this;
}

// Replaces each segment by a Catmull-Rom curve, which passes through the original points; Z and M
// are interpolated in the same way as X and Y.
std::unique_ptr<TGIS_Shape> TGIS_Shape::Smooth(int _factor) const {
  if (!IsLineOrArea(FShapeType)) return nullptr;
  std::unique_ptr<TGIS_Shape> result = CreateEmpty(FLayer, FDimension);
  result->Lock(gisLockExtent);
  const UnlockAtEnd unlock{*result};
  const bool polygon = FShapeType == gisShapeTypePolygon;
  std::vector<TGIS_Point3D> e;
  for (int part = 0; part < GetNumParts(); ++part) {
    const int n = GetPartSize(part);
    result->AddPart();
    // A single point has no segment to curve, so its part stays empty but keeps its number.
    if (n < 2) continue;
    e.resize(static_cast<std::size_t>(n) + 2);
    for (int i = 0; i < n; ++i) e[static_cast<std::size_t>(i) + 1] = GetPoint3D(part, i);
    // Each segment needs a neighbour on both sides, so the points sit at 1..n with one extra at
    // each end. A ring is taken to repeat its first point at the end: for A B C D A the extras are
    // D and B, which carries the curve smoothly over the seam. A line repeats its own end points.
    e[0] = polygon ? e[static_cast<std::size_t>(n) - 1] : e[1];
    e[static_cast<std::size_t>(n) + 1] = polygon ? e[2] : e[static_cast<std::size_t>(n)];
    bool anyAdded = false;
    TGIS_Point3D lastAdded{};
    auto add = [&](const TGIS_Point3D& p) {
      result->AddPoint3D(p);
      lastAdded = p;
      anyAdded = true;
    };
    for (int s = 1; s < n; ++s) {
      const TGIS_Point3D& q0 = e[static_cast<std::size_t>(s) - 1];
      const TGIS_Point3D& q1 = e[static_cast<std::size_t>(s)];
      const TGIS_Point3D& q2 = e[static_cast<std::size_t>(s) + 1];
      const TGIS_Point3D& q3 = e[static_cast<std::size_t>(s) + 2];
      auto at = [&](double t) {
        auto spline = [t](double c0, double c1, double c2, double c3) {
          // At t = 0 the sum gives c1 and at t = 1 it gives c2. For the values 0, 0, 10, 10 and t
          // = 0.5 it is (0 + 5 + 7.5 - 2.5) / 2 = 5.
          const double a0 = 2 * c1;
          const double a1 = c2 - c0;
          const double a2 = 2 * c0 - 5 * c1 + 4 * c2 - c3;
          const double a3 = -c0 + 3 * c1 - 3 * c2 + c3;
          return (a0 + a1 * t + a2 * t * t + a3 * t * t * t) / 2;
        };
        return TGIS_Point3D{spline(q0.X, q1.X, q2.X, q3.X), spline(q0.Y, q1.Y, q2.Y, q3.Y),
                            spline(q0.Z, q1.Z, q2.Z, q3.Z), spline(q0.M, q1.M, q2.M, q3.M)};
      };
      const TGIS_Point3D start = at(0);
      // The previous segment ended at this same point, so it is added again only when rounding
      // made X or Y differ.
      if (!anyAdded || start.X != lastAdded.X || start.Y != lastAdded.Y) add(start);
      for (int k = 1; k <= _factor; ++k) add(at(static_cast<double>(k) / _factor));
    }
  }
  return result;
}

TGIS_Shape* TGIS_Shape::SmoothInPlace(int _factor) {
  std::unique_ptr<TGIS_Shape> smoothed = Smooth(_factor);
  if (!smoothed) return this;
  CopyGeometry(smoothed.get());
  return this;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::Transform(const TGIS_Point3D& _origin, double _m11,
                                                  double _m12, double _m13, double _m21,
                                                  double _m22, double _m23, double _m31,
                                                  double _m32, double _m33, double _dx,
                                                  double _dy, double _dz) const {
  std::unique_ptr<TGIS_Shape> target = CreateCopy();
  TransformPoints(*target, {_origin, {_m11, _m12, _m13, _m21, _m22, _m23, _m31, _m32, _m33},
                            {_dx, _dy, _dz}});
  return target;
}

TGIS_Shape* TGIS_Shape::TransformInPlace(const TGIS_Point3D& _origin, double _m11, double _m12,
                                         double _m13, double _m21, double _m22, double _m23,
                                         double _m31, double _m32, double _m33, double _dx,
                                         double _dy, double _dz) {
  // The points change in the shape that MakeEditable returns, so callers go on with the returned
  // pointer; null means that nothing was transformed.
  TGIS_Shape* target = MakeEditable();
  if (!target) return nullptr;
  TransformPoints(*target, {_origin, {_m11, _m12, _m13, _m21, _m22, _m23, _m31, _m32, _m33},
                            {_dx, _dy, _dz}});
  return target;
}

void TGIS_Shape::StrokeArc(const TGIS_Point3D& _center, double _radiusA, double _radiusB,
                           double _start, double _stop, double _rotation, int _segments) {
  // A lock that the caller already holds is left alone, since unlocking here would end it too
  // early.
  const bool lockedHere = lockMode == gisLockNone;
  if (lockedHere) Lock(gisLockExtent);
  struct UnlockIfLockedHere {
    TGIS_Shape& shape;
    bool active;
    ~UnlockIfLockedHere() {
      if (active) shape.Unlock();
    }
  } unlock{*this, lockedHere};
  // With a part already open the arc's points go on from it, so several arcs can form one line.
  if (GetNumParts() == 0) AddPart();
  double sweep = _stop - _start;
  // Reduces the sweep to less than one turn and keeps its direction: 2.5 pi becomes 0.5 pi.
  // Different angles a whole turn apart, such as 0 and 2 pi, leave 0 and are then taken as a full
  // turn, while equal angles keep a sweep of 0.
  sweep = sweep > 0 ? sweep + 2 * kTwoPi : sweep - 2 * kTwoPi;
  sweep = std::fmod(sweep, kTwoPi);
  if (sweep == 0 && _start != _stop) sweep = kTwoPi;
  // Angles that are not finite give no sweep to divide: the least number of chords.
  const double chords = std::fabs(sweep) / kTwoPi * _segments;
  // _segments counts the chords of a full turn: a quarter turn at 36 gets 9 chords and so 10
  // points, and at 8 it would get 2, which is raised to 4.
  int n = std::isfinite(chords) ? static_cast<int>(std::nearbyint(chords)) : 4;
  if (n < 4) n = 4;
  const double step = sweep / n;
  const double c = std::cos(-_rotation);
  const double s = std::sin(-_rotation);
  for (int i = 0; i <= n; ++i) {
    const double t = _start + i * step;
    // The sine term is subtracted from Y, so growing angles run towards smaller Y. With radii 2
    // and 1 and no rotation, angle 0 lies at (2, 0) from the centre and a quarter turn at (0, -1).
    AddPoint3D({_center.X + _radiusA * std::cos(t) * c + _radiusB * std::sin(t) * s,
                _center.Y - _radiusB * std::sin(t) * c + _radiusA * std::cos(t) * s, _center.Z,
                0});
  }
}

// Rewrites all parts in their old order but reads the chosen one backwards, so part numbers stay
// valid. A part number out of range changes nothing.
void TGIS_Shape::ChangeWinding(int _part) {
  if (FIsEmpty || _part < 0 || _part >= GetNumParts()) return;
  const std::unique_ptr<TGIS_Shape> copy = CreateCopy();
  Reset();
  Lock(gisLockExtent);
  const UnlockAtEnd unlock{*this};
  for (int part = 0; part < copy->GetNumParts(); ++part) {
    AddPart();
    const int size = copy->GetPartSize(part);
    for (int i = 0; i < size; ++i)
      AddPoint3D(copy->GetPoint3D(part, part == _part ? size - 1 - i : i));
  }
}

// The source must be another shape, because the Reset would empty it before it is read. A null
// source leaves the geometry as it was.
void TGIS_Shape::CopyGeometry(const TGIS_Shape* _shape) {
  if (!_shape) return;
  Reset();
  AppendGeometry(_shape);
}

// Must not be given this shape itself: the loops reread the source's counts, which would grow with
// each part and point added.
void TGIS_Shape::AppendGeometry(const TGIS_Shape* _shape) {
  if (!_shape) return;
  Lock(gisLockExtent);
  const UnlockAtEnd unlock{*this};
  // Each point is converted into this shape's layer as adding it would (a shape without Z or M
  // converts X and Y alone) and appended as stored, so that no class's rule for points added one
  // by one drops any (a line's two equal first points).
  const auto stored = [&](const TGIS_Point3D& _ptg) -> TGIS_Point3D {
    if (FShape3D) return ToLayer3D(_ptg);
    const TGIS_Point p = ToLayer({_ptg.X, _ptg.Y});
    return {p.X, p.Y, 0, 0};
  };
  for (int part = 0; part < _shape->GetNumParts(); ++part) {
    AddPart();
    SetPartType(GetNumParts() - 1, _shape->GetPartType(part));
    for (int pos = 0; pos < _shape->GetPartSize(part); ++pos)
      AppendStoredPoint3D(stored(_shape->GetPoint3D(part, pos)));
  }
}
