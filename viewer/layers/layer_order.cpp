/*
 * Reads and changes a layer's place in the drawing order, either by plain position or by position
 * among the layers the legend shows. Both kinds of position count from the top, while the lists
 * run from the bottom (index 0) upwards, so a larger number means lower down. SetZOrderEx breaks
 * its work into Move calls, which end in SetZOrder, and there ApplyOrder hands the new order to
 * the viewer or to the parent's sub-layer list.
 */
#include <algorithm>

#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

namespace {

using LayerOrder = std::vector<TGIS_LayerAbstract*>;

int32_t IndexOf(const LayerOrder& _list, const TGIS_LayerAbstract* _layer) {
  const auto it = std::find(_list.begin(), _list.end(), _layer);
  return it == _list.end() ? -1 : static_cast<int32_t>(it - _list.begin());
}

bool LegendVisible(const TGIS_LayerAbstract* _layer) {
  return !_layer->HideFromLegend() && _layer->TagInternal() == 0;
}

LayerOrder PersistentOrder(const LayerOrder& _list) {
  LayerOrder result;
  for (TGIS_LayerAbstract* layer : _list)
    if (layer->IsPersistent()) result.push_back(layer);
  return result;
}

}  // namespace

std::vector<TGIS_LayerAbstract*> TGIS_LayerAbstract::OrderList() const {
  if (IsSubLayer()) {
    LayerOrder result;
    for (const auto& sub : *FParentLayer->SubLayers()) result.push_back(sub.get());
    return result;
  }
  return FViewer ? FViewer->Items() : LayerOrder{};
}

// The order must name every sub-layer: one left out would be destroyed when the old list is
// replaced.
void TGIS_LayerAbstract::ApplyOrder(const std::vector<TGIS_LayerAbstract*>& _order) {
  if (!IsSubLayer()) {
    FViewer->ReorderItems(_order);
    return;
  }
  SubLayerList& subs = *FParentLayer->SubLayers();
  SubLayerList reordered;
  for (TGIS_LayerAbstract* layer : _order) {
    for (auto& owned : subs) {
      if (owned.get() != layer) continue;
      reordered.push_back(std::move(owned));
      break;
    }
  }
  subs = std::move(reordered);
}

// True for an active, uncached layer in a viewer with CachedPaint on, provided the topmost item is
// uncached and is not this layer; otherwise the walk ends before mark is set.
bool TGIS_LayerAbstract::DirectMode() const {
  if (!FViewer) return false;
  bool mark = false;
  const LayerOrder& items = FViewer->Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if ((*it)->CachedPaint() || *it == this) break;
    mark = true;
  }
  return FActive && FViewer->CachedPaint() && !FCachedPaint && mark;
}

int32_t TGIS_LayerAbstract::ZOrder() const {
  if (!FViewer) return -1;
  const LayerOrder list = OrderList();
  return static_cast<int32_t>(list.size()) - 1 - IndexOf(list, this);
}

void TGIS_LayerAbstract::SetZOrder(int32_t _value) {
  if (!FViewer || _value == ZOrder()) return;
  LayerOrder list = OrderList();
  const LayerOrder signature = PersistentOrder(list);
  const int32_t n = static_cast<int32_t>(list.size());
  list.erase(list.begin() + IndexOf(list, this));
  // With 4 layers and value 1, the target is index 2 of the 3 left, which reads back as 4 - 1 - 2
  // = 1. Too large a value gives index 0, the bottom; a negative one passes the end and goes to
  // the top.
  const int32_t target = std::max(n - _value - 1, 0);
  if (target > n - 1 || target >= static_cast<int32_t>(list.size()))
    list.push_back(this);
  else
    list.insert(list.begin() + target, this);
  ApplyOrder(list);
  // Moving a non-persistent layer past others leaves the persistent sequence as it was, so it does
  // not count as a change.
  if (PersistentOrder(list) != signature) FViewer->SetIsModified(true);
}

int32_t TGIS_LayerAbstract::ZOrderEx() const {
  if (!FViewer) return -1;
  const LayerOrder list = OrderList();
  if (list.empty()) return 1;
  int32_t above = 0;
  for (int32_t i = static_cast<int32_t>(list.size()) - 1; i >= 0 && list[i] != this; --i)
    if (LegendVisible(list[i])) ++above;
  return above;
}

void TGIS_LayerAbstract::SetZOrderEx(int32_t _value) {
  if (!FViewer) return;
  const int32_t present = ZOrderEx();
  if (_value == present) return;
  const LayerOrder list = OrderList();
  int32_t visibleCount = 0;
  for (TGIS_LayerAbstract* layer : list)
    if (LegendVisible(layer)) ++visibleCount;
  const int32_t upper = visibleCount - 1;

  // The moving group: the legend-visible layer at the present legend position, with the hidden
  // layers directly above it.
  int32_t counted = -1;
  // A hidden layer shares its ZOrderEx with the next visible layer beneath it, so that layer
  // becomes the base and carries it along.
  int32_t baseIndex = -1;
  for (int32_t i = static_cast<int32_t>(list.size()) - 1; i >= 0; --i) {
    if (!LegendVisible(list[i])) continue;
    if (++counted == present) {
      baseIndex = i;
      break;
    }
  }
  if (baseIndex < 0) return;
  std::vector<TGIS_LayerAbstract*> group{list[baseIndex]};
  for (int32_t i = baseIndex + 1; i < static_cast<int32_t>(list.size()) && !LegendVisible(list[i]);
       ++i)
    group.push_back(list[i]);

  // Moving the members from the base upwards keeps their relative order in both directions.
  const auto shiftGroup = [&](int32_t _delta) {
    for (TGIS_LayerAbstract* member : group) member->Move(_delta);
  };

  if (_value > present) {
    const int32_t goal = std::min(_value, upper);
    while (ZOrderEx() < goal) {
      const LayerOrder now = OrderList();
      const int32_t base = IndexOf(now, group.front());
      int32_t below = -1;
      for (int32_t i = base - 1; i >= 0; --i)
        if (LegendVisible(now[i])) {
          below = i;
          break;
        }
      if (below < 0) break;
      // Bottom to top, take A h B k with h and k hidden: B moving down gets a shift of 3 - 1 = 2,
      // giving B A h k, then k follows to B k A h.
      shiftGroup(now[below]->ZOrder() - group.front()->ZOrder());
    }
  } else {
    const int32_t goal = std::max(_value, 0);
    while (ZOrderEx() > goal) {
      const LayerOrder now = OrderList();
      const int32_t top = IndexOf(now, group.back());
      int32_t above = -1;
      for (int32_t i = top + 1; i < static_cast<int32_t>(now.size()); ++i)
        if (LegendVisible(now[i])) {
          above = i;
          break;
        }
      if (above < 0) break;
      int32_t last = above;
      while (last + 1 < static_cast<int32_t>(now.size()) && !LegendVisible(now[last + 1])) ++last;
      // Hidden layers above the one being passed belong to it, so the group lands beyond them:
      // from B k A h the shift is 0 - 3 = -3, and B, then k, go to the top, giving A h B k.
      shiftGroup(now[last]->ZOrder() - group.front()->ZOrder());
    }
  }
}

void TGIS_LayerAbstract::Move(int32_t _step) { SetZOrder(ZOrder() + _step); }

void TGIS_LayerAbstract::MoveEx(int32_t _step) { SetZOrderEx(ZOrderEx() + _step); }
