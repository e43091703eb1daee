// The union of a whole list, merged pairwise in passes rather than folded into a growing result:
// polygons as contours, written into a shape once at the end; other shapes through Combine.

#include "geometry/union_on_list.h"

#include <algorithm>
#include <bit>

#include "geometry/topology.h"
#include "shapes/shape.h"

namespace {

using Contours = std::vector<std::unique_ptr<T_Contour>>;

// The extent of a shape in the coordinates its points are read in.
TGIS_Extent ReadExtent(const TGIS_Shape& _shape) {
  return _shape.LockLevel() < gisLockProjection ? _shape.ProjectedExtent() : _shape.Extent();
}

double LargestSide(const TGIS_Shape& _shape) {
  const TGIS_Extent e = ReadExtent(_shape);
  return std::max(e.XMax - e.XMin, e.YMax - e.YMin);
}

// floor(log2 n), at least 1: the divisor of the merge count in the progress.
int ProgressDivisor(std::size_t _n) { return std::max(1, static_cast<int>(std::bit_width(_n)) - 1); }

}  // namespace

namespace geometry {

std::unique_ptr<TGIS_Shape> UnionOnList(const std::vector<TGIS_Shape*>& _shapes, bool _fixshape) {
  TGIS_Topology engine;
  return engine.UnionOnList(_shapes, _fixshape);
}

}  // namespace geometry

std::unique_ptr<TGIS_Shape> TGIS_Topology::UnionOnList(const std::vector<TGIS_Shape*>& _shpList,
                                                       bool _fixshape) {
  abortReason = gisTopologyAbortNone;
  std::vector<TGIS_Shape*> shapes;
  for (TGIS_Shape* shape : _shpList)
    if (shape) shapes.push_back(shape);
  if (shapes.empty()) return nullptr;

  // A caller that announced a share of its progress (busyStep) gets it used up; otherwise the
  // progress runs over the shapes of the list.
  const bool announced = busyStep != 0;
  int share = busyStep;
  if (announced) {
    busyStep = 0;
  } else {
    share = fullProgress = static_cast<int>(shapes.size());
    inProgress = 0;
  }
  const int entry = inProgress;
  if (FOnBusy) {
    busyStep = 0;
    // The announcement cannot abort: the union runs on.
    FOnBusy(this, inProgress, fullProgress, doBreak);
    doBreak = false;
  }
  if (shapes.front()->ShapeType() == gisShapeTypePolygon)
    return UnionPolygonList(shapes, _fixshape, entry, share, announced);
  return UnionShapeList(shapes);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::UnionPolygonsInShare(
    const std::vector<TGIS_Shape*>& _polygons) {
  const int share = busyStep;
  busyStep = 0;
  if (_polygons.empty()) return nullptr;
  return UnionPolygonList(_polygons, false, inProgress, share, true);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::UnionShapeList(const std::vector<TGIS_Shape*>& _shapes) {
  std::vector<std::unique_ptr<TGIS_Shape>> items;
  for (const TGIS_Shape* shape : _shapes)
    if (auto copy = shape->CreateCopy()) items.push_back(std::move(copy));
  while (items.size() >= 2) {
    std::vector<std::unique_ptr<TGIS_Shape>> next;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      doBreak = false;
      auto merged = Combine(items[i].get(), items[i + 1].get(), gisTopologyCombineTypeUnion);
      if (FOnBusy) {
        AskBusy(inProgress, fullProgress);
        ++inProgress;
      }
      // A merge cut short would silently lose its pair: the whole union fails instead.
      if (doBreak) return nullptr;
      if (merged) next.push_back(std::move(merged));
    }
    if (items.size() % 2 == 1) next.push_back(std::move(items.back()));
    items = std::move(next);
  }
  AskBusy(-1, -1);
  return items.empty() ? nullptr : std::move(items.front());
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::UnionPolygonList(const std::vector<TGIS_Shape*>& _shapes,
                                                            bool _fixshape, int _entry, int _share,
                                                            bool _announced) {
  std::vector<TGIS_Shape*> polygons;
  for (TGIS_Shape* shape : _shapes)
    if (shape->ShapeType() == gisShapeTypePolygon && shape->Area() != 0) polygons.push_back(shape);
  if (polygons.empty()) return nullptr;

  doBreak = false;
  busyUsed = static_cast<bool>(FOnBusy);
  // Progress that nobody announced ends with this call, also when it fails.
  struct EndProgress {
    TGIS_Topology& engine;
    bool announced;
    ~EndProgress() {
      if (!announced) engine.busyUsed = false;
    }
  } endProgress{*this, _announced};
  pshape2 = nullptr;
  pshape1 = *std::max_element(polygons.begin(), polygons.end(), [](TGIS_Shape* a, TGIS_Shape* b) {
    return LargestSide(*a) < LargestSide(*b);
  });
  if (!PrepareTolerance()) return nullptr;

  const auto contourOf = [&](TGIS_Shape* _shape) {
    return std::make_unique<T_Contour>(false, _shape, *this, false, _fixshape);
  };
  // The union of two contours, which it frees; an empty one adds nothing.
  const auto merge = [&](std::unique_ptr<T_Contour> _a,
                         std::unique_ptr<T_Contour> _b) -> std::unique_ptr<T_Contour> {
    if (_a->Count() == 0) return _b->Count() == 0 ? nullptr : std::move(_b);
    if (_b->Count() == 0) return _a;
    return CombineContours(*_a, *_b, gisTopologyCombineTypeUnion);
  };

  // Pairs of shapes, and from eight shapes on groups of four.
  const std::size_t n = polygons.size();
  const int pairDivisor = ProgressDivisor(n);
  int merges = 0;
  Contours level1;
  Contours level2;
  for (std::size_t k = 0; 2 * k + 1 < n; ++k) {
    auto merged = merge(contourOf(polygons[2 * k]), contourOf(polygons[2 * k + 1]));
    ++merges;
    if (doBreak) return nullptr;
    if (busyUsed) inProgress = merges / pairDivisor + _entry;
    if (merged) level1.push_back(std::move(merged));
    if (n >= 8 && level1.size() == 2) {
      auto four = merge(std::move(level1[0]), std::move(level1[1]));
      level1.clear();
      ++merges;
      if (doBreak) return nullptr;
      if (busyUsed) inProgress = merges / pairDivisor + _entry;
      if (four) level2.push_back(std::move(four));
    }
  }
  Contours list = std::move(level1);
  if (!level2.empty()) {
    for (auto& left : list) level2.push_back(std::move(left));
    list = std::move(level2);
  }
  if (n % 2 == 1) {
    auto last = contourOf(polygons.back());
    if (last->Count() > 0) list.push_back(std::move(last));
  }

  // Passes over the merged contours until one is left.
  while (list.size() >= 2) {
    const int passStart = inProgress;
    const int passDivisor = ProgressDivisor(list.size());
    int passMerges = 0;
    Contours next;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
      auto merged = merge(std::move(list[i]), std::move(list[i + 1]));
      ++passMerges;
      if (doBreak) return nullptr;
      if (busyUsed) {
        const int pair = static_cast<int>(i / 2);
        inProgress = std::max(passStart, passMerges / passDivisor + _entry + pair / 2);
        if ((list.size() == 4 || list.size() == 5) && pair == 1)
          busyStep = _entry + _share - inProgress;
      }
      if (merged) next.push_back(std::move(merged));
    }
    if (list.size() % 2 == 1) next.push_back(std::move(list.back()));
    list = std::move(next);
  }
  if (_announced)
    inProgress = _entry + _share;
  else if (busyUsed)
    AskBusy(-1, -1);
  if (list.empty()) return nullptr;

  T_Contour& merged = *list.front();
  merged.OrientAndGroup(*this);
  if (merged.repairAborted) SpendBudget();
  if (merged.repairAborted || merged.Count() == 0) return nullptr;
  // The first shape that took part lends its layer, uid and attributes to the result.
  const TGIS_Shape& first = *polygons.front();
  std::unique_ptr<TGIS_Shape> result = first.CreateCopy();
  result->Lock(first.LockLevel() < gisLockProjection ? gisLockExtent : first.LockLevel());
  merged.Write2Shape(result.get());
  result->Unlock();
  result->SetIsFixed(true);
  return result;
}
