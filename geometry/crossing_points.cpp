// The points where two shapes cross or touch. Lines and polygons meet through the crossing
// search; the points of a point or multipoint count where they lie in the other's interior.

#include <algorithm>

#include "geometry/topology.h"
#include "shapes/shape.h"
#include "shapes/shape_point.h"

namespace {

// Parts longer than this are cut into pieces of kChunk points (each beginning with the last point
// of the piece before), so that the crossing search prunes by smaller boxes.
constexpr int kWholePart = 1100;
constexpr int kChunk = 1000;

// A copy of a line (or any non-polygon) without a layer, holding the points as the source
// reports them, its long parts cut into pieces.
std::unique_ptr<TGIS_Shape> ChunkedCopy(const TGIS_Shape& _source) {
  std::unique_ptr<TGIS_Shape> copy = TGIS_Topology::MakeDetachedCopy(&_source);
  bool longPart = false;
  for (int part = 0; copy && part < copy->GetNumParts(); ++part)
    longPart = longPart || copy->GetPartSize(part) > kWholePart;
  if (!longPart) return copy;
  copy->Reset();
  copy->Lock(gisLockExtent);
  for (int part = 0; !_source.IsEmpty() && part < _source.GetNumParts(); ++part) {
    const int size = _source.GetPartSize(part);
    int start = 0;
    while (start < size) {
      const int remaining = size - start;
      const int count = remaining <= kWholePart ? remaining : kChunk;
      copy->AddPart();
      const int from = start > 0 ? start - 1 : 0;
      for (int pos = from; pos < start + count; ++pos)
        copy->AddPoint3D(_source.GetPoint3D(part, pos));
      start += count;
    }
  }
  copy->Unlock();
  return copy;
}

bool IsPointKind(TGIS_ShapeType _type) {
  return _type == gisShapeTypePoint || _type == gisShapeTypeMultiPoint;
}

}  // namespace

std::unique_ptr<TGIS_PointList> TGIS_Topology::GetCrossings(TGIS_Shape* _shpA, TGIS_Shape* _shpB) {
  abortReason = gisTopologyAbortNone;
  if (!_shpA || !_shpB) return nullptr;
  auto list = std::make_unique<TGIS_PointList>();
  TGIS_Shape* high = _shpA;
  TGIS_Shape* low = _shpB;
  if (_shpB->ShapeType() > _shpA->ShapeType()) std::swap(high, low);
  pshape1 = high;
  pshape2 = low;
  if (!PrepareTolerance()) return nullptr;

  if (IsPointKind(low->ShapeType())) {
    if (high->ShapeType() == gisShapeTypePolygon || high->ShapeType() == gisShapeTypeArc)
      RelatePrepare(high);
    TGIS_ShapePoint probe;
    probe.Lock(gisLockExtent);
    for (int part = 0; !low->IsEmpty() && part < low->GetNumParts(); ++part)
      for (int pos = 0; pos < low->GetPartSize(part); ++pos) {
        const TGIS_Point ptg = low->GetPoint(part, pos);
        probe.Reset();
        probe.AddPart();
        probe.AddPoint(ptg);
        if (Relate(&probe, high, "T")) list->Add(ptg);
      }
  } else {
    std::unique_ptr<TGIS_Shape> highCopy;
    std::unique_ptr<TGIS_Shape> lowCopy;
    const auto contourOf = [&](TGIS_Shape* _shape, std::unique_ptr<TGIS_Shape>& _copy) {
      if (_shape->ShapeType() == gisShapeTypePolygon)
        return std::make_unique<T_Contour>(false, _shape, *this);
      _copy = ChunkedCopy(*_shape);
      return std::make_unique<T_Contour>(true, _copy.get(), *this);
    };
    contour1 = contourOf(high, highCopy);
    if (contour1->Count() == 0) {
      contour1.reset();
      return nullptr;
    }
    contour2 = contourOf(low, lowCopy);
    if (contour2->Count() == 0) {
      contour1.reset();
      contour2.reset();
      return nullptr;
    }
    doBreak = false;
    FindCrossings();
    for (int p = 0; p < contour1->PartsCount(); ++p) {
      T_Vertex* first = contour1->GetPart(p)->First();
      // Every vertex once, the last one of an open part too: a line that ends on the other
      // line meets it there.
      for (T_Vertex* v = first; v;) {
        if (v->IsCrossVertex) {
          list->Add(v->WorkPoint2);
          for (T_Vertex* m = v; m && m->IsCrossVertex; m = m->CommonVertex)
            m->IsCrossVertex = false;
        }
        T_Vertex* next = v->NextVertex;
        v = next == v || next == first ? nullptr : next;
      }
    }
    contour1.reset();
    contour2.reset();
  }
  if (list->Count() == 0) return nullptr;
  return list;
}
