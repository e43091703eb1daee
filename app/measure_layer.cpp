/*
 * Draws a measuring figure, a labelled line and a circle, on one vector layer that the viewer
 * owns. Showing the whole figure creates the layer and both shapes when the lookup by name finds
 * none; the other two entry points then change nothing. Later calls empty and refill the same
 * shapes, so their styling is set once, at creation. The layer's extent is set by hand from the
 * figure's points.
 */
#include "app/measure_layer.h"

#include <memory>

#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

// The ids rest on creation order: MakeLayer creates the line first and the circle second, and
// swapping those calls would send each figure to the other's shape.
constexpr int kLineUid = 1;
constexpr int kCircleUid = 2;
constexpr uint32_t kMagenta = 0xFF00FF;

TGIS_LayerVector* FindLayer(TGIS_Viewer& viewer) {
  return dynamic_cast<TGIS_LayerVector*>(viewer.Get(kMeasureLayerName));
}

// The box of line and circle.
TGIS_Extent FigureExtent(const MeasureFigure& figure) {
  // The box starts as the single point Start, so an empty Circle still gives a usable box. Start
  // (0,0), LineEnd (3,4) and a circle reaching from -5 to 5 on both axes give a box of -5 to 5 on
  // both.
  TGIS_Extent box{figure.Start.X, figure.Start.Y, figure.Start.X, figure.Start.Y};
  box =
      GisExtentUnion(box, {figure.LineEnd.X, figure.LineEnd.Y, figure.LineEnd.X, figure.LineEnd.Y});
  for (const TGIS_Point& point : figure.Circle)
    box = GisExtentUnion(box, {point.X, point.Y, point.X, point.Y});
  return box;
}

// A layer of the program's own is given the extent of what it shows, so opening it finds
// nothing to compute.
TGIS_LayerVector* MakeLayer(TGIS_Viewer& viewer, const TGIS_Extent& extent) {
  auto layer = std::make_unique<TGIS_LayerVector>();
  layer->SetExtent(extent);
  // A layer of the program's own, kept in memory: it holds only what the program puts in.
  layer->SetSupportedShapes(TGIS_ShapeSet{gisShapeTypeArc});
  layer->SetSupportedDimensions(TGIS_DimensionSet{gisDimensionXY});
  layer->SetName(kMeasureLayerName);
  layer->SetIgnoreShapeParams(false);
  layer->SetHideFromLegend(true);
  layer->SetTransparency(50);
  layer->SetAddition(50);
  layer->VectorParams()->Labels().SetAllocator(false);
  // Ownership passes to the viewer here and leaves the unique_ptr empty, so the shapes are made
  // through the pointer that Add returns.
  auto* added = static_cast<TGIS_LayerVector*>(viewer.Add(std::move(layer)));
  TGIS_Shape* line = added->CreateShape(gisShapeTypeArc);
  TGIS_ParamsSectionVector& lineStyle = line->Params();
  lineStyle.Line().SetColor(kMagenta);
  lineStyle.Line().SetWidth(-2);
  TGIS_ParamsLabel& label = lineStyle.Labels();
  label.SetAlignment(gisLabelAlignmentFollow);
  label.SetSmartSize(0);
  TFont font = label.Font();
  font.Size = 10;
  font.Color = 0x800000;
  label.SetFont(font);
  label.SetVisible(true);
  label.SetOutlineColor(0xC0C0C0);
  label.SetColor(0xFFFFFF);
  TGIS_Shape* circle = added->CreateShape(gisShapeTypeArc);
  circle->Params().Line().SetWidth(-2);
  circle->Params().Line().SetColor(kMagenta);
  return added;
}

void DrawLine(TGIS_Shape& line, const MeasureFigure& figure) {
  line.Reset();
  line.AddPart();
  line.AddPoint(figure.Start);
  line.AddPoint(figure.LineEnd);
  line.Params().Labels().SetValue(figure.Label);
}

}  // namespace

void ShowMeasure(TGIS_Viewer& viewer, const MeasureFigure& figure) {
  ViewerLock lock(viewer);
  TGIS_LayerVector* layer = FindLayer(viewer);
  if (layer == nullptr) layer = MakeLayer(viewer, FigureExtent(figure));
  if (TGIS_Shape* line = layer->GetShape(kLineUid)) DrawLine(*line, figure);
  if (TGIS_Shape* circle = layer->GetShape(kCircleUid)) {
    circle->Reset();
    circle->AddPart();
    for (const TGIS_Point& point : figure.Circle) circle->AddPoint(point);
  }
  layer->SetExtent(FigureExtent(figure));
  viewer.Update();
}

void ShowMeasureLine(TGIS_Viewer& viewer, const MeasureFigure& figure) {
  TGIS_LayerVector* layer = FindLayer(viewer);
  if (layer == nullptr) return;
  if (TGIS_Shape* line = layer->GetShape(kLineUid)) DrawLine(*line, figure);
  // The circle keeps its earlier points here, so the extent is only widened; replacing it could
  // leave that circle partly outside.
  layer->SetExtent(GisExtentUnion(layer->Extent(), FigureExtent(figure)));
  viewer.Update();
}

void HideMeasure(TGIS_Viewer& viewer) {
  TGIS_LayerVector* layer = FindLayer(viewer);
  if (layer == nullptr) return;
  // The shapes are emptied, not deleted, so that a later ShowMeasure still finds them by id.
  for (const int uid : {kLineUid, kCircleUid})
    if (TGIS_Shape* shape = layer->GetShape(uid)) shape->Reset();
  viewer.Update();
}
