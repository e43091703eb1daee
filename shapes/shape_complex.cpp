/*
 * Implements a shape made of other shapes, which it owns in one list. Drawing, flashing, selection
 * and layer changes are passed on to the members, while their extents are united and their
 * measures summed. Members enter through AddShape, which gives them their parent and layer, and
 * FIsEmpty follows the list instead of points. Locate searches the members and returns the one
 * that was hit, not the complex shape.
 */
#include "shapes/shape_complex.h"

#include <cmath>

#include "foundation/value_lists.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_section.h"
#include "viewer/viewer.h"

TGIS_ShapeComplex::TGIS_ShapeComplex(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                     bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                     TGIS_DimensionType _dim)
    : TGIS_Shape(gisShapeTypeComplex, _dim) {
  // Only the base part is rebuilt here, so the source's members are not taken over; CreateCopy
  // adds them itself and would otherwise have them twice.
  TGIS_Shape::Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
  FShapeType = gisShapeTypeComplex;
}

// Members go first: they may still reach the complex shape as their parent while they die.
TGIS_ShapeComplex::~TGIS_ShapeComplex() { FComplexList.clear(); }

void TGIS_ShapeComplex::Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                 bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                 TGIS_DimensionType _dim) {
  // A source that is this shape loses its members below: they are copied first.
  std::vector<std::unique_ptr<TGIS_Shape>> copies;
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(_source)) {
    for (const auto& member : complex->FComplexList) copies.push_back(member->CreateCopy());
  } else if (_source) {
    copies.push_back(_source->CreateCopy());
  }
  // The base goes first so that the new layer is set when AddShape hands it to the copied members.
  // A source that is not complex becomes the single member, and a null source leaves the shape
  // empty.
  TGIS_Shape::Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
  FShapeType = gisShapeTypeComplex;
  FComplexList.clear();
  FIsEmpty = true;
  for (auto& copy : copies) AddShape(std::move(copy));
}

// A deep copy with uid 0 and no layer; without a layer, AddShape touches no layer extent.
std::unique_ptr<TGIS_Shape> TGIS_ShapeComplex::CreateCopy() const {
  auto copy = std::make_unique<TGIS_ShapeComplex>(this, shapes::RecordBlocks{}, false, 0, nullptr,
                                                  FDimension);
  for (const auto& member : FComplexList) copy->AddShape(member->CreateCopy());
  return copy;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeComplex::CreateEmpty(shapes::ShapeLayer* _layer,
                                                           TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapeComplex>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                             _dim);
}

// Members.

void TGIS_ShapeComplex::AddShape(std::unique_ptr<TGIS_Shape> _shp) {
  if (!_shp) return;
  _shp->SetParentShape(this);
  _shp->SetLayer(FLayer);
  // The reference is taken before the move leaves `_shp` null; the member itself stays where it is
  // on the heap.
  const TGIS_Shape& member = *_shp;
  FComplexList.push_back(std::move(_shp));
  FIsEmpty = false;
  MarkModified(true);
  // Under an internal lock the layer's extent is left alone. Otherwise the union can only widen
  // it.
  if (!FLayer || lockMode >= gisLockInternal || member.IsEmpty()) return;
  if (!GisExtentsEqual(member.Extent(), FLayer->Extent()))
    FLayer->SetExtent(GisExtentUnion(FLayer->Extent(), member.Extent()));
}

void TGIS_ShapeComplex::DeleteShape(int _index) {
  // A negative index raises, while one past the end removes nothing.
  if (_index < 0) foundation::RaiseListIndexError(_index);
  if (_index < ShapesCount()) FComplexList.erase(FComplexList.begin() + _index);
  if (FComplexList.empty()) FIsEmpty = true;
  MarkModified(true);
  if (!FLayer || lockMode >= gisLockInternal) return;
  const TGIS_Extent own = Extent();
  if (!GisExtentsEqual(own, FLayer->Extent()))
    FLayer->SetExtent(GisExtentUnion(FLayer->Extent(), own));
}

// The complex shape keeps ownership, so the pointer holds only until the member is deleted or the
// list is rebuilt. An index past the end gives null, a negative one raises.
TGIS_Shape* TGIS_ShapeComplex::GetShape(int _index) const {
  if (_index < 0) foundation::RaiseListIndexError(_index);
  return _index < ShapesCount() ? FComplexList[static_cast<std::size_t>(_index)].get() : nullptr;
}

// Properties handed to the members.

void TGIS_ShapeComplex::SetLayer(shapes::ShapeLayer* _layer) {
  TGIS_Shape::SetLayer(_layer);
  for (const auto& member : FComplexList) member->SetLayer(_layer);
}

void TGIS_ShapeComplex::SetIsSelected(bool _value) {
  TGIS_Shape::SetIsSelected(_value);
  for (const auto& member : FComplexList) member->SetIsSelected(_value);
}

TGIS_Extent TGIS_ShapeComplex::Extent() const {
  TGIS_Extent result = GisMakeEmptyExtent();
  for (const auto& member : FComplexList) {
    const TGIS_Extent e = member->Extent();
    // Members without an extent are left out of the union, and a shape with no members returns the
    // empty extent.
    if (!GisIsEmptyExtent(e)) result = GisExtentUnion(result, e);
  }
  return result;
}

TGIS_Extent TGIS_ShapeComplex::ProjectedExtent() const {
  TGIS_Extent result = GisMakeEmptyExtent();
  for (const auto& member : FComplexList) {
    const TGIS_Extent e = member->ProjectedExtent();
    if (!GisIsEmptyExtent(e)) result = GisExtentUnion(result, e);
  }
  return result;
}

void TGIS_ShapeComplex::Unlock() {
  if (lockMode == gisLockNone) return;
  // This lock is not released here: only the record of changes is dropped, and the mode stays set.
  if (lockMode == gisLockInternal2) {
    lockModified = false;
    return;
  }
  // Clears the lock on every way out, an exception included. It does so last, because the code
  // below still reads lockMode.
  struct Reset {
    TGIS_ShapeComplex& shape;
    ~Reset() {
      shape.lockMode = gisLockNone;
      shape.lockModified = false;
    }
  } reset{*this};
  if (!lockModified || FIsMapped || FIsEmpty || !FLayer) return;
  // A lock at gisLockInternal or above leaves the layer's extent alone, but the index is updated
  // either way.
  if (lockMode < gisLockInternal)
    FLayer->SetExtent3D(GisExtent3DUnion(FLayer->Extent3D(), Extent3D()));
  UpdateIndex();
}

// Drawing.

void TGIS_ShapeComplex::Flash(int _times, int _delay) {
  for (const auto& member : FComplexList) member->Flash(_times, _delay);
}

void TGIS_ShapeComplex::Draw() {
  for (const auto& member : FComplexList) member->Draw();
}

void TGIS_ShapeComplex::DrawEditingPoints(const viewer::EditorSettings& _editor) {
  for (const auto& member : FComplexList) member->DrawEditingPoints(_editor);
}

void TGIS_ShapeComplex::DrawEditingPointsEx(const viewer::EditorSettings& _editor) {
  for (const auto& member : FComplexList) member->DrawEditingPointsEx(_editor);
}

// Measures.

double TGIS_ShapeComplex::Distance2Part(const TGIS_Point&, double, int, TGIS_Point&) const {
  // A complex shape has no measurable part of its own; Locate asks the members for their distances
  // instead.
  return -1;
}

// The middle of the common box, which may lie in a gap between members: boxes from 0 to 2 and from
// 8 to 10 give 5.
TGIS_Point TGIS_ShapeComplex::Centroid() const { return GisExtentCenter(ProjectedExtent()); }

// The call through the member pointer is still virtual, so each member uses its own measure. With
// no members the sum is 0.
double TGIS_ShapeComplex::SumOfMembers(double (TGIS_Shape::*_measure)() const) const {
  double sum = 0;
  for (const auto& member : FComplexList) {
    const double value = (member.get()->*_measure)();
    // -1 says the member cannot be measured; a sum with it in would be a wrong number.
    if (value == -1) return -1;
    sum += value;
  }
  return sum;
}

double TGIS_ShapeComplex::Area() const { return SumOfMembers(&TGIS_Shape::Area); }
double TGIS_ShapeComplex::AreaCS() const { return SumOfMembers(&TGIS_Shape::AreaCS); }
double TGIS_ShapeComplex::Length() const { return SumOfMembers(&TGIS_Shape::Length); }
double TGIS_ShapeComplex::LengthCS() const { return SumOfMembers(&TGIS_Shape::LengthCS); }

// Adds copies of a complex source's members to those already held; nothing is cleared first. Any
// other source is left to the base class.
void TGIS_ShapeComplex::CopyGeometry(const TGIS_Shape* _shape) {
  if (!_shape) return;
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(_shape)) {
    // Copies first: the source may be this shape, whose list grows below.
    std::vector<std::unique_ptr<TGIS_Shape>> copies;
    for (const auto& member : complex->FComplexList) copies.push_back(member->CreateCopy());
    for (auto& copy : copies) AddShape(std::move(copy));
    return;
  }
  TGIS_Shape::CopyGeometry(_shape);
}

// Locating.

bool TGIS_ShapeComplex::MemberVisible(TGIS_Shape& _member) const {
  // Needs a layer; Locate calls it only when `styled`, which implies one.
  return FLayer->ShapeVisibleByStyle(_member);
}

// Returns the nearest member within `_prec`, or null. `_dist` may be written for a candidate that
// is then rejected, so it counts only when a member is returned.
TGIS_Shape* TGIS_ShapeComplex::Locate(const TGIS_Point& _ptg, double _prec, bool _visible,
                                      double& _dist) {
  // Which sections show depends on the viewer's scale: without a viewer every member shows.
  const bool styled = _visible && FLayer && FLayer->Viewer();
  if (styled) {
    // The cache is prepared before it is read; when none of its sections is visible, no member can
    // be hit.
    FLayer->PrepareParamsCache("");
    bool anyVisible = false;
    for (const auto& entry : FLayer->ParamsCache()) anyVisible = anyVisible || entry.first->Visible();
    if (!anyVisible) return nullptr;
  }
  const TGIS_Viewer* viewer = Viewer();
  // Points are hard to hit, so they get a head start of 3 divided by the zoom. At zoom 2 that is
  // 1.5: a point at distance 4 ranks as 2.5 and beats a line at 3. Without a usable zoom, 10 ranks
  // as 9.
  const double bonus = viewer && viewer->Zoom() != 0 ? 3 / viewer->Zoom() : 0;
  double best = shapes::kNoDistance;
  double rank = shapes::kNoDistance;
  TGIS_Shape* chosen = nullptr;
  for (const auto& entry : FComplexList) {
    TGIS_Shape& member = *entry;
    if (_visible && member.IsHidden()) continue;
    double precision = _prec;
    // Outside a polygon the limit handed to the distance call is lifted; the last line still holds
    // the result against `_prec`.
    if (dynamic_cast<const TGIS_ShapePolygon*>(&member) &&
        !GisIsPointInsidePolygonPart(_ptg, &member, -1))
      precision = shapes::kNoDistance;
    if (styled && !MemberVisible(member)) continue;
    const bool pointLike = dynamic_cast<const TGIS_ShapePoint*>(&member) ||
                           dynamic_cast<const TGIS_ShapeMultiPoint*>(&member);
    for (int part = 0; part < member.GetNumParts(); ++part) {
      TGIS_Point projected;
      const double g = member.Distance2Part(_ptg, precision, part, projected);
      double h = g;
      if (pointLike) h = bonus != 0 ? g - bonus : g * 0.9;
      // On equal rank the later member wins, which is also the one Draw paints on top.
      if (h <= rank) {
        chosen = &member;
        best = g;
        rank = h;
        _dist = g;
      }
    }
  }
  // The true distance is tested, not the favoured rank, so the head start decides between members
  // but does not widen the search. A negative `_prec` counts by its size.
  return chosen && best <= std::fabs(_prec) ? chosen : nullptr;
}
