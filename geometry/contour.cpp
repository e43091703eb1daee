/*
 * Keeps a contour's list of parts, its current part and who owns them, and writes the result back
 * into a shape. Parts are held by raw pointer, and the ownership flag decides whether clearing or
 * removal frees or hands over a part, or merely forgets it. The current part is kept both as an
 * index and as a pointer, so each change to the list has to keep the two in step. Writing back
 * takes the linked parts first, then the rings held as plain points.
 */
#include "geometry/contour.h"

#include <algorithm>
#include <utility>

#include "geometry/edge_bands.h"
#include "geometry/short_stable_sort.h"
#include "shapes/shape.h"

T_Contour::T_Contour() = default;

T_Contour::T_Contour(bool _open, TGIS_Shape* _shape, TGIS_Topology& _topology, bool _prepcontour,
                     bool _fixselfcross, Use _use)
    : use(_use) {
  if (_open)
    doCreateOpened(_shape, _topology, _prepcontour, _fixselfcross);
  else
    doCreateClosed(_shape, _topology, _prepcontour, _fixselfcross);
}

T_Contour::~T_Contour() { Clear(); }

int T_Contour::Count() const {
  int count = 0;
  for (const T_ContourPart* part : listOfParts) count += part->Count();
  return count;
}

void T_Contour::SetPart(int _value) {
  if (_value < 0 || _value >= PartsCount()) return;
  FPart = _value;
  FPartVertices = GetPart(_value);
}

void T_Contour::AddPart(std::unique_ptr<T_ContourPart> _part) {
  T_ContourPart* part = _part.release();
  listOfParts.push_back(part);
  if (listOfParts.size() == 1) FPartVertices = part;
}

std::unique_ptr<T_Contour> T_Contour::Referring() {
  auto contour = std::make_unique<T_Contour>();
  contour->FOwnsParts = false;
  return contour;
}

void T_Contour::ReferPart(T_ContourPart* _part) {
  listOfParts.push_back(_part);
  if (listOfParts.size() == 1) FPartVertices = _part;
}

// The index is not checked, so it must lie in 0 to PartsCount() - 1. The selection stays on the
// same part where it can: with part 3 current, removing part 1 makes the index 2 and leaves the
// pointer alone. Removing the current part selects the new first one, or none.
std::unique_ptr<T_ContourPart> T_Contour::RemovePart(int _index) {
  T_ContourPart* part = GetPart(_index);
  listOfParts.erase(listOfParts.begin() + _index);
  if (FPartVertices == part) {
    FPart = 0;
    FPartVertices = listOfParts.empty() ? nullptr : listOfParts.front();
  } else if (FPart > _index) {
    --FPart;
  }
  return FOwnsParts ? std::unique_ptr<T_ContourPart>(part) : nullptr;
}

void T_Contour::Clear() {
  if (FOwnsParts)
    for (auto it = listOfParts.rbegin(); it != listOfParts.rend(); ++it) delete *it;
  listOfParts.clear();
  regionPoints.clear();
  regionRingEnds.clear();
  FPart = 0;
  FPartVertices = nullptr;
  bmpGrid.reset();
}

void T_Contour::SortParts(bool (*_less)(const T_ContourPart*, const T_ContourPart*)) {
  geometry::StableSortShort(listOfParts.begin(), listOfParts.end(), _less);
  SetPart(0);
}

void T_Contour::FreeExtentsArrays() {
  for (T_ContourPart* part : listOfParts) part->ClearExtents();
}

// Both operands must outlive the result, which shares their part pointers. The tolerances and
// closedness come from this contour, not from the argument.
std::unique_ptr<T_Contour> T_Contour::JoinContour(T_Contour& _contour) {
  auto joined = std::make_unique<T_Contour>();
  joined->FOwnsParts = false;
  joined->isClosed = isClosed;
  joined->hasZ = hasZ || _contour.hasZ;
  joined->hasM = hasM || _contour.hasM;
  joined->gridStep = gridStep;
  joined->gridStep005 = gridStep005;
  joined->listOfParts = listOfParts;
  for (int i = 0; i < _contour.PartsCount(); ++i) {
    // Selecting each part in turn leaves the argument's last part as its current one.
    _contour.SetPart(i);
    joined->listOfParts.push_back(_contour.PartVertices());
  }
  if (!joined->listOfParts.empty()) joined->FPartVertices = joined->listOfParts.front();
  joined->RecomputeExtent();
  return joined;
}

// The overlay pointers are only dropped, not freed, since the vertices do not own them.
// HasParentSegment and its two points stay.
void T_Contour::Reinitialize() {
  for (T_ContourPart* part : listOfParts)
    for (auto& vertex : part->VerticesList) {
      vertex->IsCrossVertex = false;
      vertex->PrevEdgeSite = gesUndefined;
      vertex->NextEdgeSite = gesUndefined;
      vertex->CommonVertex = nullptr;
      vertex->DescriptorsList = nullptr;
      vertex->PrevDescriptor = nullptr;
      vertex->NextDescriptor = nullptr;
      vertex->PrevEdge = nullptr;
      vertex->NextEdge = nullptr;
    }
}

int T_Contour::GetEdgesNo() {
  // A positive count is returned without recounting. Chains of 4 and 3 vertices give 7 edges when
  // closed, but 3 + 2 = 5 when open.
  if (FEdgesNo <= 0) {
    FEdgesNo = 0;
    for (const T_ContourPart* part : listOfParts) FEdgesNo += part->Count() - (isClosed ? 0 : 1);
  }
  return FEdgesNo;
}

void T_Contour::ReversePart(T_ContourPart* _part) {
  // The segment runs are indexed by list position, which the reversal changes.
  _part->ClearExtents();
  _part->SignedArea2 = -_part->SignedArea2;
  _part->PartChanged = !_part->PartChanged;
  _part->VerticesList.reverse();
  for (auto& vertex : _part->VerticesList) std::swap(vertex->PrevVertex, vertex->NextVertex);
  // Each vertex's next edge is now the one its new successor started: the segment it was cut
  // from runs the other way.
  const T_Vertex* first = _part->First();
  if (!first) return;
  // The loop overwrites the first vertex at once, yet a ring's last vertex, whose successor is the
  // first, still needs the old values. The others read a successor not yet rewritten.
  const bool firstCut = first->HasParentSegment;
  const TGIS_Point firstStart = first->ParentStart;
  const TGIS_Point firstEnd = first->ParentEnd;
  for (T_Vertex* vertex : _part->VerticesList) {
    const T_Vertex* next = vertex->NextVertex;
    const bool wrapped = next == first;
    // An open chain's last vertex is its own successor and has no next edge, so it gets no parent
    // segment.
    vertex->HasParentSegment = next != vertex && (wrapped ? firstCut : next->HasParentSegment);
    vertex->ParentStart = wrapped ? firstEnd : next->ParentEnd;
    vertex->ParentEnd = wrapped ? firstStart : next->ParentStart;
  }
}

// Relies on each part's stored extent being up to date; without parts the result is the empty
// extent.
void T_Contour::RecomputeExtent() {
  FExtent = GisMakeEmptyExtent();
  for (const T_ContourPart* part : listOfParts) FExtent = GisExtentUnion(FExtent, part->Extent);
}

void T_Contour::Write2Shape(TGIS_Shape* _shp) const {
  if (!_shp || (Count() == 0 && regionRingEnds.empty())) return;
  _shp->Reset();
  const bool polygon = _shp->ShapeType() == gisShapeTypePolygon;
  const auto add = [&](const TGIS_Point3D& _ptg) {
    if (polygon)
      _shp->AddPointUnconditional3D(_ptg);
    else
      _shp->AddPoint3D(_ptg);
  };
  // A polygon ring repeats its first point at the end, hence one extra point per ring: a single
  // ring of 4 vertices reserves 5.
  const auto rings = static_cast<int>(PartsCount() + regionRingEnds.size());
  if (_shp->ShapeType() != gisShapeTypePoint)
    _shp->ReserveGeometry(rings,
                          Count() + static_cast<int>(regionPoints.size()) + (polygon ? rings : 0));
  for (const T_ContourPart* part : listOfParts) {
    _shp->AddPart();
    for (const auto& vertex : part->VerticesList) add(vertex->NativePoint3);
    if (polygon && part->Count() > 0) _shp->AddPointUnconditional3D(part->Vertex(0)->NativePoint3);
  }
  std::size_t start = 0;
  // Each end is exclusive and starts the next ring: ends 4 and 7 mean points 0 to 3 and 4 to 6.
  for (const std::size_t end : regionRingEnds) {
    _shp->AddPart();
    for (std::size_t k = start; k < end; ++k) add(regionPoints[k]);
    if (polygon) _shp->AddPointUnconditional3D(regionPoints[start]);
    start = end;
  }
  _shp->SetIsFixed(true);
}
