/*
 * Splits a layer list at its highest cached layer and paints the part the draw mode asks for. The
 * constructor fixes the range once; MainPass then paints it, and ChartsAndLabelsOnTop paints the
 * marks MainPass held back. Both test layers with drawable, paint through guarded and may put
 * layers to sleep. The viewer and the list are held by reference, so both must outlive the object,
 * and the list must not shrink after construction.
 */
#include "viewer/layer_list_drawing.h"

#include <typeinfo>

#include "foundation/silent_abort.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

TGIS_LayerListDrawing::TGIS_LayerListDrawing(TGIS_Viewer& _viewer, const Layers& _layers)
    : viewer(_viewer), layers(_layers) {
  const int count = static_cast<int>(layers.size());
  int highestCached = count - 1;
  // With four layers of which only 0 and 1 are cached, this stops at 1: all-except-top draws 0..1
  // and top draws 2..3. With none cached it ends at -1, so every layer counts as top.
  while (highestCached >= 0 && !layers[static_cast<size_t>(highestCached)]->CachedPaint())
    --highestCached;
  const bool hasTop = highestCached < count - 1;
  switch (viewer.DrawMode()) {
    case gisDrawAllExceptTop:
      first = 0;
      last = hasTop ? highestCached : count - 1;
      break;
    case gisDrawTop:
      first = hasTop ? highestCached + 1 : 0;
      last = hasTop ? count - 1 : -1;
      break;
    default:
      first = 0;
      last = count - 1;
  }
}

template <typename Call>
void TGIS_LayerListDrawing::guarded(TGIS_LayerAbstract& _layer, Call&& _call) {
  try {
    // A failure ends only this layer's call: control returns normally, so the caller can still
    // release its lock and go on to the next layer.
    _call();
  } catch (const EAbort&) {
    // A layer that cannot map to pixels right now stops quietly.
  } catch (const std::exception& error) {
    viewer.ReportPaintError(_layer.Name(), error);
  }
}

bool TGIS_LayerListDrawing::drawable(TGIS_LayerAbstract& _layer) {
  const TGIS_Extent& extent = _layer.ProjectedExtent();
  // A raster is read only for the part of the map the device shows now (one tile of a tiled
  // print); other layers are tested against the whole extent of the draw.
  const TGIS_Extent shown =
      _layer.IsPixelLayer() ? viewer.GetScreenExtent() : viewer.VisibleExtent();
  // The 3D view stands shapes layers in its scene: its texture leaves them out.
  const bool inScene = viewer.PaintsTexture() && !_layer.IsPixelLayer() &&
                       _layer.View3D.Mode == gis3DLayerTypeShapes;
  if (_layer.Active() && !inScene && !GisIsEmptyExtent(extent) && GisExtentsOverlap(extent, shown))
    return true;
  // The test has a side effect: a layer found not drawable may be put to sleep here.
  if (_layer.DormantMode() != gisLayerDormantOff) _layer.Dormant();
  return false;
}

void TGIS_LayerListDrawing::dormantPass(TGIS_LayerAbstract& _layer) {
  for (const auto& entry : layers) {
    TGIS_LayerAbstract& layer = *entry;
    // Stops the walk instead of skipping the layer, so the list order matters: layers above the
    // first one that never sleeps are not reached.
    if (layer.DormantMode() == gisLayerDormantOff) break;
    if (&layer == &_layer) {
      if (layer.DormantMode() == gisLayerDormantAgressive) layer.Dormant();
    } else if (typeid(layer) == typeid(_layer)) {
      layer.Dormant();
    }
  }
}

bool TGIS_LayerListDrawing::ChartsAndLabelsOnTop(int _first, int _last, bool _dormant) {
  // Collected once so that both passes work on the same layers. All charts come before the first
  // label, so no chart covers a label.
  std::vector<TGIS_LayerAbstract*> labelled;
  for (int i = _first; i <= _last; ++i) {
    TGIS_LayerAbstract& layer = *layers[static_cast<size_t>(i)];
    if (layer.LabelsOnTop() && drawable(layer)) labelled.push_back(&layer);
  }
  for (TGIS_LayerAbstract* layer : labelled) {
    guarded(*layer, [&] { layer->PaintChart(); });
    if (viewer.HourglassShake()) return false;
  }
  for (TGIS_LayerAbstract* layer : labelled) {
    guarded(*layer, [&] { layer->PaintLabel(); });
    if (_dormant) dormantPass(*layer);
    if (viewer.HourglassShake()) return false;
  }
  return true;
}

bool TGIS_LayerListDrawing::MainPass() {
  for (int i = first; i <= last; ++i) {
    TGIS_LayerAbstract& layer = *layers[static_cast<size_t>(i)];
    if (drawable(layer)) {
      // During an incremental paint a layer that does not support it is left unpainted, yet the
      // dormancy rule below still runs for it.
      if (!viewer.InIncrementalPaint() || layer.IncrementalPaint()) {
        const int32_t handle = viewer.LockTransparent(layer.Transparency(), layer.Addition());
        guarded(layer, [&] {
          layer.Paint();
          if (!layer.LabelsOnTop()) {
            layer.PaintChart();
            layer.PaintLabel();
          }
        });
        viewer.UnlockTransparent(handle);
      }
      dormantPass(layer);
    }
    // Asked after every layer, drawn or not, so a long run of hidden layers can be stopped too.
    if (viewer.HourglassShake()) return false;
  }
  return true;
}
