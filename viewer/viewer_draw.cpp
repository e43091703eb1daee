#include <mutex>

#include "viewer/layer_list_drawing.h"
#include "viewer/paint_lock.h"
#include "viewer/viewer.h"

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

  TGIS_LayerListDrawing drawing(*this, FItems);
  InitSelection();
  FChartLabelCache = 0;
  bool ended = false;
  // The top part printed over a bitmap of the lower part: the lower part's labels on top first.
  if (FDrawMode == gisDrawTop && FDeviceOld == gisDeviceDC)
    ended = !drawing.ChartsAndLabelsOnTop(0, drawing.First() - 1, false);

  int32_t c = 0;
  if (!ended) {
    FChartLabelCache = PrepareCache();
    c = FChartLabelCache;
    ended = !drawing.MainPass();
  }

  DrawSelection();
  if (FChartLabelCache != 0) {
    PostCache(FChartLabelCache);
    FChartLabelCache = 0;
  }
  // With the caches the labels are composed on top already; a minimal paint skips these passes.
  if (ended || c != 0 || FInIncrementalPaint) return;

  drawing.ChartsAndLabelsOnTop(drawing.First(), drawing.Last(), true);
}
