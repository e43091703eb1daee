#include "app/targets_layer.h"

#include <QFile>
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/chart_interaction.h"
#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "styling/symbol_list.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

// The waypoint picture travels inside the program.
constexpr const char* kWaypointResource = ":/pictures/Waypoint.png";

std::shared_ptr<TGIS_SymbolAbstract> WaypointSymbol() {
  QFile file(kWaypointResource);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  return GisSymbolList().Prepare("Waypoint.png",
                                 std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size())));
}

// A layer of the program's own is given the extent of what it shows, so opening it finds
// nothing to compute.
TGIS_LayerVector* MakeLayer(TGIS_Viewer& viewer, const TGIS_Extent& extent) {
  auto layer = std::make_unique<TGIS_LayerVector>();
  layer->SetExtent(extent);
  // A layer of the program's own, kept in memory: it holds only what the program puts in.
  layer->SetSupportedShapes(TGIS_ShapeSet{gisShapeTypePoint});
  layer->SetSupportedDimensions(TGIS_DimensionSet{gisDimensionXY});
  layer->SetName(kTargetsLayerName);
  layer->SetHideFromLegend(false);
  layer->SetTransparency(30);
  layer->SetAddition(70);
  // The markers are drawn in the quick paint that follows a resize or a drag too, not only in
  // the full one a moment later.
  layer->SetIncrementalPaint(true);
  layer->AddField("fType", gisFieldTypeString, 1, 0);
  layer->AddField("fSize", gisFieldTypeNumber, 50, 0);
  layer->AddField("Feature", gisFieldTypeString, 250, 1);
  TGIS_ParamsSectionVector& style = *layer->VectorParams();
  style.Labels().SetPosition(TGIS_LabelPositions{gisLabelPositionUpCenter});
  TFont font = style.Labels().Font();
  font.Name = "Arial";
  font.Size = 10;
  font.Style = FontStyleBit(fsBold);
  font.Color = 0x808000;
  style.Labels().SetFont(font);
  style.Labels().SetAllocator(false);
  style.Marker().SetSymbol(WaypointSymbol());
  style.Marker().SizeEx().SetField("fsize");
  return static_cast<TGIS_LayerVector*>(viewer.Add(std::move(layer)));
}

void DrawPoint(TGIS_LayerVector& layer, const tPointObj& point, const TGIS_Point3D& position) {
  TGIS_Shape* shape = layer.CreateShape(gisShapeTypePoint);
  if (shape == nullptr) throw std::runtime_error("no point shape in layer " + layer.Name());
  shape->Lock(gisLockExtent);
  shape->AddPart();
  shape->AddPoint({position.X, position.Y});
  TGIS_ParamsLabel& label = shape->Params().Labels();
  label.SetColor(0xFFFFFF);
  label.SetPattern(bsClear);
  label.SetValue(point.PtName);
  shape->SetField("Feature", TGIS_Variant(point.PtName));
  shape->SetField("fSize", TGIS_Variant(-50));
  shape->Unlock();
}

}  // namespace

std::vector<std::string> PlotTargets(
    TGIS_Viewer& viewer, const std::vector<tPointObj>& points,
    const std::function<TGIS_Point3D(const TGIS_Point3D&)>& toChart) {
  std::vector<std::string> failed;
  ViewerLock lock(viewer);
  auto* layer = dynamic_cast<TGIS_LayerVector*>(viewer.Get(kTargetsLayerName));
  // Every symbol drawn before goes, so a redraw never piles new symbols on old ones.
  if (layer != nullptr) layer->RevertShapes();
  if (points.empty()) {
    viewer.Update();
    return failed;
  }
  // Positions first: the layer's extent is the box of the points it shows.
  std::vector<std::pair<const tPointObj*, TGIS_Point3D>> shown;
  TGIS_Extent extent = GisMakeEmptyExtent();
  for (const tPointObj& point : points) {
    if (!point.PtLive) continue;
    try {
      const TGIS_Point3D at = toChart({point.PtLon84, point.PtLat84, point.PtHt84, 0});
      shown.emplace_back(&point, at);
      extent = GisExtentUnion(extent, {at.X, at.Y, at.X, at.Y});
    } catch (const std::exception&) {
      failed.push_back(point.PtName);
    }
  }
  if (layer == nullptr) {
    if (shown.empty()) {
      viewer.Update();
      return failed;
    }
    layer = MakeLayer(viewer, extent);
  }
  for (const auto& [point, at] : shown) {
    try {
      DrawPoint(*layer, *point, at);
    } catch (const std::exception&) {
      failed.push_back(point->PtName);
    }
  }
  if (!GisIsEmptyExtent(extent)) layer->SetExtent(extent);
  viewer.Update();
  return failed;
}
