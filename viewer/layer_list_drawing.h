#pragma once

#include <memory>
#include <vector>

class TGIS_LayerAbstract;
class TGIS_Viewer;

// The passes by which a list of layers is drawn: the viewer's own list, and a project layer's
// members drawn as the viewer would draw them. Each pass reports a layer's failure through the
// viewer and goes on; each answers false when the viewer's hourglass asked to stop.
class TGIS_LayerListDrawing {
 public:
  using Layers = std::vector<std::unique_ptr<TGIS_LayerAbstract>>;

  // The range follows the viewer's draw mode: the "top" layers are those above the highest one
  // drawn into the cache.
  TGIS_LayerListDrawing(TGIS_Viewer& _viewer, const Layers& _layers);

  int First() const { return first; }
  int Last() const { return last; }

  // Charts, then in a second pass labels, of the layers first..last whose labels are on top and
  // that are drawable; with `_dormant` each label pass layer is followed by the dormancy rule.
  bool ChartsAndLabelsOnTop(int _first, int _last, bool _dormant);
  // Every layer of the range, bottom to top, under its transparency lock; its charts and labels
  // follow at once unless they go on top.
  bool MainPass();

 private:
  // A layer is drawable when active and its projected extent meets the screen extent (raster
  // layers) or the visible extent (the others); one not drawable now is made dormant when its
  // mode allows.
  bool drawable(TGIS_LayerAbstract& _layer);
  // After drawing `_layer`: layers are walked from the first until one that never sleeps; the
  // drawn layer sleeps when aggressive, every other layer of its class sleeps.
  void dormantPass(TGIS_LayerAbstract& _layer);
  template <typename Call>
  void guarded(TGIS_LayerAbstract& _layer, Call&& _call);

  TGIS_Viewer& viewer;
  const Layers& layers;
  int first = 0;
  int last = -1;
};
