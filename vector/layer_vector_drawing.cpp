// The vector layer's side of the viewer's paint passes: shapes, labels and charts drawn with the
// style section that accepts each shape, the scoped passes, and ForEach.
#include <exception>
#include <vector>

#include "drawing/gis_gdi.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_render.h"
#include "styling/params_section_vector.h"
#include "vector/layer_style_queries.h"
#include "vector/layer_vector.h"
#include "vector/section_choice.h"
#include "viewer/viewer.h"

namespace {

// Reference codes of the passes in the error a failed pass raises.
enum PassCode {
  kForEachViewer = 101,
  kForEachAlone = 102,
  kDrawPass = 103,
  kEditingPass = 104,
  kLabelPass = 105,
  kChartPass = 106,
};

bool HasRender(TGIS_ParamsSectionVector& _section) {
  const TGIS_ParamsRender& render = _section.Render();
  return !render.Expression().empty() || !render.Chart().empty();
}

bool HasLabel(TGIS_Shape& _shape) {
  const TGIS_ParamsLabel& labels = _shape.Params().Labels();
  return labels.Visible() && (!labels.Field().empty() || !labels.Value().empty());
}

bool AnyVisibleSection(const TGIS_LayerAbstract& _layer) {
  for (const auto& [section, index] : _layer.ParamsCache())
    if (section->Visible()) return true;
  return false;
}

// What a pass starts with, put back however it ends: whether shapes are drawn in the layer's style
// rather than their own, and (for a drawing or label pass) the thinning of markers and labels
// started afresh. A shape of a sub-layer asks its sub-layer for these while the parent draws
// it, so the sub-layers take them as the layer does: otherwise a marker or label placed where
// the last paint put one was taken for a crowded one and left out.
enum class Thinning { Keep, Labels, MarkersAndLabels };

class PassScope {
 public:
  explicit PassScope(TGIS_LayerVector& _layer, Thinning _thinning = Thinning::Keep)
      : layers(Drawn(_layer)) {
    for (TGIS_LayerVector* layer : layers) {
      layer->SetIgnoreShapeStyles(_layer.IgnoreShapeParams());
      if (_thinning == Thinning::MarkersAndLabels)
        layer->oldMarkerPointX = layer->oldMarkerPointY = -1000;
      if (_thinning != Thinning::Keep) layer->oldLabelPointX = layer->oldLabelPointY = -1000;
    }
  }
  ~PassScope() {
    for (TGIS_LayerVector* layer : layers) layer->SetIgnoreShapeStyles(false);
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  // The layer and its vector sub-layers, whose shapes it draws.
  static std::vector<TGIS_LayerVector*> Drawn(TGIS_LayerVector& _layer) {
    std::vector<TGIS_LayerVector*> drawn{&_layer};
    if (_layer.SubLayers() != nullptr)
      for (const auto& sub : *_layer.SubLayers())
        if (auto* vector = dynamic_cast<TGIS_LayerVector*>(sub.get())) drawn.push_back(vector);
    return drawn;
  }

  std::vector<TGIS_LayerVector*> layers;
};

// What a failed pass raises: the layer named as corrupted, the cause, and the pass's code.
EGIS_Exception PassError(const TGIS_LayerVector& _layer, const std::exception& _error,
                         PassCode _code) {
  return EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERBADFORMAT) + "; " + _error.what(),
                        _layer.Name(), _code);
}

vector::SectionChoice ChooseSectionFor(TGIS_LayerVector& _layer, TGIS_Shape& _shape,
                                       std::int32_t _cursor) {
  return vector::ChooseSection(_layer, [&](const styling::CompiledQuery& _query) {
    return vector::StyleQueryAccepts(_layer, _query, _shape, _cursor);
  });
}

// Runs `_draw` for the shape, through the section's renderer when it has one; false when the
// renderer has no size or colour to draw it with.
bool WithRender(TGIS_LayerVector& _layer, TGIS_Shape& _shape, std::int32_t _cursor,
                const std::function<void()>& _draw) {
  if (!HasRender(*_layer.VectorParams())) {
    _draw();
    return true;
  }
  if (!_layer.ApplyRender(&_shape, 0, _cursor)) return false;
  try {
    _draw();
  } catch (...) {
    _layer.RestoreRender();
    throw;
  }
  _layer.RestoreRender();
  return true;
}

// Gives the viewer its drawing device back when a shape drawn into a cache is done, failed or not.
class CacheDevice {
 public:
  CacheDevice(TGIS_Viewer& _viewer, TGIS_Device _previous) : viewer(_viewer), previous(_previous) {}
  CacheDevice(const CacheDevice&) = delete;
  CacheDevice& operator=(const CacheDevice&) = delete;
  ~CacheDevice() { viewer.UnlockCache(previous); }

 private:
  TGIS_Viewer& viewer;
  TGIS_Device previous;
};

// Keeps one painter open on the device across a layer's shapes, which otherwise each open and
// set one up; ends the batch however the pass ends. Labels and charts drawn meanwhile go into
// the caches' own pictures, which the viewer lays over this one after the pass.
class ShapeBatch {
 public:
  explicit ShapeBatch(TGIS_GDI* _canvas) : canvas(_canvas) {
    if (canvas) canvas->BeginBatch();
  }
  ~ShapeBatch() {
    if (canvas) canvas->EndBatch();
  }
  ShapeBatch(const ShapeBatch&) = delete;
  ShapeBatch& operator=(const ShapeBatch&) = delete;

 private:
  TGIS_GDI* canvas;
};

}  // namespace

void TGIS_LayerVector::Paint() {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintLayer)
    OnPaintLayer(FViewer, this);
  else
    Draw();
}

void TGIS_LayerVector::PaintLabel() {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintLabel)
    OnPaintLabel(FViewer, this);
  else
    DrawLabel();
}

void TGIS_LayerVector::PaintChart() {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintChart)
    OnPaintChart(FViewer, this);
  else
    DrawChart();
}

void TGIS_LayerVector::PaintScope(const std::string& _query, const std::string& _style) {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintLayer)
    OnPaintLayer(FViewer, this);
  else
    DrawScope(_query, _style);
}

void TGIS_LayerVector::PaintLabelScope(const std::string& _query, const std::string& _style) {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintLabel)
    OnPaintLabel(FViewer, this);
  else
    DrawLabelScope(_query, _style);
}

void TGIS_LayerVector::PaintChartScope(const std::string& _query, const std::string& _style) {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintChart)
    OnPaintChart(FViewer, this);
  else
    DrawChartScope(_query, _style);
}

bool TGIS_LayerVector::DrawEx() {
  if (!FViewer || !(FViewer->Zoom() > 0)) return false;
  labelHint = static_cast<bool>(OnPaintShapeLabel);
  chartHint = static_cast<bool>(OnPaintShapeChart);
  FPixelsPerInch = FViewer->PixelsPerInch();
  PrepareParamsCache(namedStyle);
  if (!AnyVisibleSection(*this)) return false;

  bool drawn = false;
  // While a shape is edited, the shapes its vertices snap to show their own vertices.
  const TGIS_Editor* editor = FViewer->Editor();
  const bool tracking =
      editor && editor->ShowTracking && editor->InEdit() && editor->SnapLayer() == this;
  try {
    const PassScope pass(*this, Thinning::MarkersAndLabels);
    const ShapeBatch batch(FViewer->Canvas());
    const std::string query = Cursor(0).curDrawQuery;
    for (TGIS_Shape* shape = FindFirst(PaintExtent(FViewer->Extent()), query); shape;
         shape = FindNext()) {
      if (FViewer->InIncrementalPaint() && !IncrementalPaint()) break;
      const vector::SectionChoice choice = ChooseSectionFor(*this, *shape, 0);
      if (choice == vector::SectionChoice::StopPass) break;
      if (choice == vector::SectionChoice::PassedOver) continue;
      labelHint = labelHint || HasLabel(*shape);
      drawn = WithRender(*this, *shape, 0, [&] { DrawOneShape(*shape); }) || drawn;
      if (tracking && shape != editor->CurrentShape()) shape->DrawTrackingPoints(*editor);
    }
  } catch (const std::exception& e) {
    if (TGIS_GDI* canvas = FViewer->Canvas()) canvas->ReleaseHandles();
    throw PassError(*this, e, kDrawPass);
  }
  if (TGIS_GDI* canvas = FViewer->Canvas()) canvas->ReleaseHandles();
  return drawn;
}

void TGIS_LayerVector::DrawOneShape(TGIS_Shape& _shape) {
  chartHint = chartHint || !_shape.Params().Chart().Values().empty();
  if (OnPaintShape)
    OnPaintShape(FViewer, &_shape);
  else
    _shape.Draw();
  // With caches the viewer runs no label pass after its layers, so labels on top go into the
  // caches now, shape by shape.
  if (FViewer->InIncrementalPaint() || !LabelsOnTop() || FViewer->ChartLabelCache() == 0) return;
  if (chartHint) {
    const CacheDevice chartCache(*FViewer, FViewer->LockCacheChart());
    DrawShapeChart(_shape);
  }
  if (labelHint) {
    const CacheDevice labelCache(*FViewer, FViewer->LockCacheLabel());
    DrawShapeLabel(_shape);
  }
}

void TGIS_LayerVector::DrawShapeLabel(TGIS_Shape& _shape) {
  if (OnPaintShapeLabel)
    OnPaintShapeLabel(FViewer, &_shape);
  else
    _shape.DrawLabel();
}

void TGIS_LayerVector::DrawShapeChart(TGIS_Shape& _shape) {
  if (OnPaintShapeChart)
    OnPaintShapeChart(FViewer, &_shape);
  else
    _shape.DrawChart();
}

bool TGIS_LayerVector::DecorationPass(bool& _hint, int _passCode,
                                      const std::function<bool(TGIS_Shape&)>& _wanted,
                                      const std::function<void(TGIS_Shape&)>& _draw) {
  if (!FViewer || !(FViewer->Zoom() > 0)) return false;
  if (FViewer->DeviceOld() == gisDeviceDC || FViewer->DeviceOld() == gisDeviceBigImage)
    _hint = true;
  if (!_hint) return false;
  bool drawn = false;
  try {
    FPixelsPerInch = FViewer->PixelsPerInch();
    PrepareParamsCache(namedStyle);
    if (!ParamsCache().empty()) {
      const PassScope pass(*this, _passCode == kLabelPass ? Thinning::Labels : Thinning::Keep);
      const std::string query = Cursor(0).curDrawQuery;
      // The shape being edited shows its vertices instead.
      const TGIS_Editor* editor = EditorOfThisLayer();
      const TGIS_Shape* edited = editor ? editor->CurrentShape() : nullptr;
      for (TGIS_Shape* shape = FindFirst(PaintExtent(FViewer->Extent()), query); shape;
           shape = FindNext()) {
        if (shape == edited) continue;
        const vector::SectionChoice choice = ChooseSectionFor(*this, *shape, 0);
        if (choice == vector::SectionChoice::StopPass) break;
        if (choice == vector::SectionChoice::PassedOver) continue;
        if (!_wanted(*shape)) continue;
        drawn = WithRender(*this, *shape, 0, [&] { _draw(*shape); }) || drawn;
      }
    }
  } catch (const std::exception& e) {
    _hint = false;
    throw PassError(*this, e, static_cast<PassCode>(_passCode));
  }
  _hint = false;
  return drawn;
}

bool TGIS_LayerVector::DrawLabelEx() {
  return DecorationPass(
      labelHint, kLabelPass,
      [&](TGIS_Shape& _shape) {
        return HasLabel(_shape) || OnPaintShapeLabel || _shape.Params().Chart().Size() != 0;
      },
      [&](TGIS_Shape& _shape) { DrawShapeLabel(_shape); });
}

bool TGIS_LayerVector::DrawChartEx() {
  return DecorationPass(
      chartHint, kChartPass,
      [&](TGIS_Shape& _shape) { return OnPaintShapeChart || _shape.Params().Chart().Size() != 0; },
      [&](TGIS_Shape& _shape) { DrawShapeChart(_shape); });
}

void TGIS_LayerVector::DrawEditingPoints() {
  if (!FViewer || !(FViewer->Zoom() > 0)) return;
  const TGIS_Editor* editor = EditorOfThisLayer();
  if (!editor) return;
  try {
    editor->CurrentShape()->DrawEditingPoints(*editor);
  } catch (const std::exception& e) {
    throw PassError(*this, e, kEditingPass);
  }
}

bool TGIS_LayerVector::DrawScope(const std::string& _query, const std::string& _style) {
  return WithScope(_query, _style, [this] { return DrawEx(); });
}

bool TGIS_LayerVector::DrawLabelScope(const std::string& _query, const std::string& _style) {
  labelHint = true;
  return WithScope(_query, _style, [this] { return DrawLabelEx(); });
}

bool TGIS_LayerVector::DrawChartScope(const std::string& _query, const std::string& _style) {
  chartHint = true;
  return WithScope(_query, _style, [this] { return DrawChartEx(); });
}

bool TGIS_LayerVector::WithScope(const std::string& _query, const std::string& _style,
                                 const std::function<bool()>& _pass) {
  TGIS_LayerVectorCursor& cursor = Cursor(0);
  const std::string kept = cursor.curDrawQuery;
  cursor.curDrawQuery = _query;
  namedStyle = _style;
  const auto restore = [&] {
    Cursor(0).curDrawQuery = kept;
    namedStyle.clear();
  };
  bool result = false;
  try {
    result = _pass();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

void TGIS_LayerVector::InvalidateScope(const std::string& _query, const std::string& _style,
                                       bool _full) {
  PrepareParamsCache(_style);
  const TGIS_Extent extent = ScreenClipExtent(FViewer ? FViewer->Extent() : GisMakeMaxExtent());
  if (!FViewer) return;
  for (TGIS_Shape* shape = FindFirst(extent, _query); shape; shape = FindNext())
    FViewer->InvalidateExtent(shape->ProjectedExtent(), _full);
}

TGIS_Point TGIS_LayerVector::CentroidScope(const std::string& _query, const TGIS_Point& _centroid) {
  TGIS_Shape* shape = FindFirst(GisMakeMaxExtent(), _query);
  return shape ? shape->Centroid() : _centroid;
}

bool TGIS_LayerVector::ForEach(const TGIS_Extent& _extent, const std::string& _query,
                               TGIS_Shape* _shape, const std::string& _de9im, bool _skipDeleted,
                               double _scale, const TGIS_ForEachShape& _callback) {
  if (!FViewer) {
    try {
      auto walk = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
          Loop(_extent, _query, _shape, _de9im, _skipDeleted));
      while (walk->MoveNext()) {
        bool abort = false;
        _callback(walk->Current(), abort);
        if (abort) return false;
      }
    } catch (const std::exception& e) {
      throw PassError(*this, e, kForEachAlone);
    }
    return true;
  }

  const double keptScale = FViewer->ScaleAsFloat();
  FViewer->Lock();
  const auto restoreViewer = [&] {
    FViewer->SetScaleAsFloat(keptScale);
    FViewer->Unlock();
  };
  bool result = true;
  try {
    FViewer->SetScaleAsFloat(_scale);
    if (FViewer->Zoom() > 0) {
      FPixelsPerInch = FViewer->PixelsPerInch();
      PrepareParamsCache(namedStyle);
      if (AnyVisibleSection(*this)) {
        const PassScope pass(*this);
        auto walk = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
            Loop(_extent, _query, _shape, _de9im, _skipDeleted));
        while (walk->MoveNext()) {
          if (FViewer->InIncrementalPaint() && !IncrementalPaint()) break;
          TGIS_Shape* shape = walk->Current();
          const vector::SectionChoice choice = ChooseSectionFor(*this, *shape, walk->Cursor());
          if (choice == vector::SectionChoice::StopPass) break;
          if (choice == vector::SectionChoice::PassedOver) continue;
          bool abort = false;
          WithRender(*this, *shape, walk->Cursor(), [&] { _callback(shape, abort); });
          if (abort) {
            result = false;
            break;
          }
        }
      }
    }
  } catch (const std::exception& e) {
    restoreViewer();
    throw PassError(*this, e, kForEachViewer);
  }
  restoreViewer();
  return result;
}
