#include <mutex>
#include <typeinfo>

#include "foundation/silent_abort.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/paint_lock.h"
#include "viewer/viewer.h"

namespace {

// The layers of the list that a draw covers.
struct DrawRange {
  int first = 0;
  int last = -1;
};

DrawRange RangeFor(const std::vector<std::unique_ptr<TGIS_LayerAbstract>>& _items, TGIS_DrawMode _mode) {
  const int count = static_cast<int>(_items.size());
  // The top part: the layers above the highest one drawn into the cache.
  int b = count - 1;
  while (b >= 0 && !_items[static_cast<size_t>(b)]->CachedPaint()) --b;
  const bool hasTop = b < count - 1;
  switch (_mode) {
    case gisDrawAllExceptTop:
      return {0, hasTop ? b : count - 1};
    case gisDrawTop:
      return hasTop ? DrawRange{b + 1, count - 1} : DrawRange{0, -1};
    default:
      return {0, count - 1};
  }
}

}  // namespace

bool TGIS_Viewer::IsDrawable(TGIS_LayerAbstract& _layer) const {
  return _layer.Active() && !GisIsEmptyExtent(_layer.ProjectedExtent()) &&
         GisExtentsOverlap(_layer.ProjectedExtent(), VisibleExtent());
}

void TGIS_Viewer::DormantPass(TGIS_LayerAbstract& _layer) {
  for (TGIS_LayerAbstract* layer : Items()) {
    if (layer->DormantMode() == gisLayerDormantOff) break;
    if (layer == &_layer) {
      if (layer->DormantMode() == gisLayerDormantAgressive) layer->Dormant();
    } else if (typeid(*layer) == typeid(_layer)) {
      layer->Dormant();
    }
  }
}

void TGIS_Viewer::Draw() {
  if (FZoom <= 0 || IsEmpty()) return;
  const bool outsidePaint = FInPaint == 0;
  if (outsidePaint) {
    FInPaint = 1;
    fullDrawExtent = GetScreenExtent();
  }
  struct EndDraw {
    int32_t& inPaint;
    bool restore;
    ~EndDraw() {
      if (restore) inPaint = 0;
    }
  } endDraw{FInPaint, outsidePaint};
  std::unique_lock<TGIS_ThreadClass> paintLock(GisPaintLock(), std::defer_lock);
  if (FDevice == gisDeviceWindow || FDeviceOld == gisDeviceWindow) paintLock.lock();

  const DrawRange range = RangeFor(FItems, FDrawMode);
  // Runs one call of a layer; a failure is reported and the draw goes on.
  const auto guarded = [this](TGIS_LayerAbstract* _layer, auto&& _call) {
    try {
      _call();
    } catch (const EAbort&) {
      // A layer that cannot map to pixels right now stops quietly.
    } catch (const std::exception& error) {
      ReportPaintError(_layer->Name(), error);
    }
  };
  // Makes a layer found not drawable dormant; answers whether it is drawable.
  const auto drawable = [this](TGIS_LayerAbstract* _layer) {
    if (IsDrawable(*_layer)) return true;
    if (_layer->DormantMode() != gisLayerDormantOff) _layer->Dormant();
    return false;
  };

  InitSelection();
  FChartLabelCache = 0;
  bool ended = false;

  if (FDrawMode == gisDrawTop && FDeviceOld == gisDeviceDC) {
    // The top part printed over a bitmap of the lower part: their labels on top first.
    std::vector<TGIS_LayerAbstract*> labelled;
    for (int i = 0; i < range.first; ++i) {
      TGIS_LayerAbstract* layer = FItems[static_cast<size_t>(i)].get();
      if (layer->LabelsOnTop() && drawable(layer)) labelled.push_back(layer);
    }
    for (TGIS_LayerAbstract* layer : labelled) {
      guarded(layer, [&] { layer->PaintChart(); });
      if ((ended = HourglassShake())) break;
    }
    for (size_t i = 0; !ended && i < labelled.size(); ++i) {
      guarded(labelled[i], [&] { labelled[i]->PaintLabel(); });
      ended = HourglassShake();
    }
  }

  int32_t c = 0;
  if (!ended) {
    FChartLabelCache = PrepareCache();
    c = FChartLabelCache;
    for (int i = range.first; i <= range.last; ++i) {
      TGIS_LayerAbstract* layer = FItems[static_cast<size_t>(i)].get();
      if (drawable(layer)) {
        if (!FInIncrementalPaint || layer->IncrementalPaint()) {
          const int32_t h = LockTransparent(layer->Transparency(), layer->Addition());
          guarded(layer, [&] {
            layer->Paint();
            if (!layer->LabelsOnTop()) {
              layer->PaintChart();
              layer->PaintLabel();
            }
          });
          UnlockTransparent(h);
        }
        DormantPass(*layer);
      }
      if ((ended = HourglassShake())) break;
    }
  }

  DrawSelection();
  if (FChartLabelCache != 0) {
    PostCache(FChartLabelCache);
    FChartLabelCache = 0;
  }
  // With the caches the labels are composed on top already; a minimal paint skips these passes.
  if (ended || c != 0 || FInIncrementalPaint) return;

  std::vector<TGIS_LayerAbstract*> labelled;
  for (int i = range.first; i <= range.last; ++i) {
    TGIS_LayerAbstract* layer = FItems[static_cast<size_t>(i)].get();
    if (layer->LabelsOnTop() && drawable(layer)) labelled.push_back(layer);
  }
  for (TGIS_LayerAbstract* layer : labelled) {
    guarded(layer, [&] { layer->PaintChart(); });
    if (HourglassShake()) return;
  }
  for (TGIS_LayerAbstract* layer : labelled) {
    guarded(layer, [&] { layer->PaintLabel(); });
    DormantPass(*layer);
    if (HourglassShake()) return;
  }
}
