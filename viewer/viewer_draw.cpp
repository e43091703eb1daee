#include <exception>
#include <mutex>

#include "viewer/layer_list_drawing.h"
#include "viewer/layers/layer_abstract.h"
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
  // A minimal paint skips the finishing passes; so does a paint into the caches, unless it
  // draws the top part over the cached picture.
  if (ended || FInIncrementalPaint || (c != 0 && FDrawMode != gisDrawTop)) return;

  // The finishing passes run when the drawn range reaches the top of the list.
  if (FDrawMode != gisDrawAllExceptTop) DrawEditedShape();
  // With the caches the labels are composed on top already.
  if (c == 0) drawing.ChartsAndLabelsOnTop(drawing.First(), drawing.Last(), true);
}

void TGIS_Viewer::DrawEditedShape() {
  if (!FEditor || !FEditor->CurrentShape()) return;
  TGIS_LayerAbstract* layer = FEditor->Layer();
  try {
    layer->DrawEditingPoints();
  } catch (const std::exception& e) {
    ReportPaintError(layer->Name(), e);
  }
}
