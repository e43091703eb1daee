// Drawing layers, line types and the symbology steps of TGIS_LayerDXF.

#include <cstdlib>

#include "formats/vector/dxf/dxf_symbology.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/dxf/layer_dxf_reading.h"
#include "foundation/color_non_zero.h"
#include "foundation/text_utils.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/sub_layer_vector.h"
#include "viewer/viewer.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

struct FieldDeclaration {
  const char* Name;
  TGIS_FieldType Type;
  int Width;
  int Decimals;
};

constexpr FieldDeclaration kDxfFields[] = {
    {"DXF_HANDLE", gisFieldTypeString, 1, 0},     {"DXF_TYPE", gisFieldTypeString, 1, 0},
    {"DXF_LAYER", gisFieldTypeString, 1, 0},      {"DXF_ELEVATION", gisFieldTypeNumber, 18, 6},
    {"DXF_LABEL", gisFieldTypeString, 1, 0},      {"DXF_LABEL_ANGLE", gisFieldTypeNumber, 5, 6},
    {"DXF_COLOR", gisFieldTypeNumber, 5, 0},      {"DXF_WEIGHT", gisFieldTypeNumber, 5, 0},
    {"DXF_LABEL_HEIGHT", gisFieldTypeNumber, 5, 0},
};

bool HasText(const std::string& _value) { return !foundation::TrimBlanks(_value).empty(); }

}  // namespace

void TGIS_LayerDXF::readTables() {
  Reading& r = *reading;
  while (!r.in->Eof() && !isGroup(0, "SECTION")) {
    if (isGroup(0, "LAYER")) readLayerTable();
    else if (isGroup(0, "LTYPE")) readLineType();
    if (!isGroup(0, "LAYER")) readGroup();
  }
}

// The values of a record that lacks a group stay those of the record before it.
void TGIS_LayerDXF::readLayerTable() {
  Reading& r = *reading;
  std::string name;
  int color = 0;
  int style = 0;
  int weight = 0;
  int visible = 1;
  readGroup();
  while (!r.in->Eof() && !isGroup(0, "ENDTAB")) {
    const std::string& value = r.in->Value();
    switch (r.in->Code()) {
      case 2: name = value; break;
      case 62:
        if (HasText(value)) color = r.in->Integer();
        r.tableColors.Add(name, color);
        // A negative colour marks a layer switched off: hidden like a frozen one.
        if (color < 0) FLayers.Set(name, 0);
        break;
      case 70:
        if (HasText(value)) {
          const int flags = r.in->Integer();
          visible = flags == 1 || flags == 65 ? 0 : 1;
        }
        FLayers.Add(name, visible);
        break;
      case 6:
        if (HasText(value)) {
          if (const std::optional<int> code = r.styles.Find(value)) style = *code;
          r.layerStyles.Add(name, style);
        }
        break;
      case 370:
        if (HasText(value)) weight = r.in->Integer();
        r.layerWeights.Add(name, weight);
        break;
      default: break;
    }
    readGroup();
  }
}

void TGIS_LayerDXF::readLineType() {
  Reading& r = *reading;
  std::string name;
  std::string description;
  readGroup();
  while (!r.in->Eof() && !isGroup(0, "LTYPE") && !isGroup(0, "ENDTAB")) {
    const int code = r.in->Code();
    if (code == 2) {
      name = r.in->Value();
    } else if (code == 3) {
      description = r.in->Value();
    } else if (code == 73) {
      const int count = r.in->Integer();
      // The dash lengths that follow play no part; the text and shape groups of complex line
      // types among them are passed over.
      for (int i = 0; i < count && !r.in->Eof(); ++i) {
        readGroup();
        if (isGroup(0, "LTYPE") || isGroup(0, "ENDTAB")) break;
        if (r.in->Code() == 340) readGroup();
      }
      if (name.empty() || count <= 0) {
        r.styles.Add(name, 0);
      } else if (const int style = dxf::LineStyleOfDescription(description); style >= 0) {
        r.styles.Add(name, style);
      }
      return;
    }
    readGroup();
  }
}

bool TGIS_LayerDXF::isLayerVisible(const std::string& _name) {
  if (const std::optional<int> value = FLayers.Find(_name)) {
    const bool visible = GetLayerVisibility(_name);
    return lfound ? visible : *value != 0;
  }
  FLayers.Add(_name, 1);
  return true;
}

void TGIS_LayerDXF::addDxfFields() {
  for (const FieldDeclaration& field : kDxfFields)
    if (FindField(field.Name) < 0)
      AddFieldInternal(field.Name, field.Type, field.Width, field.Decimals);
}

void TGIS_LayerDXF::createSubLayers() {
  if (!SubLayers()) SetSubLayers(std::make_unique<SubLayerList>());
  for (const auto& [name, value] : FLayers.Entries()) createSubLayer(name);
}

// A sub-layer shares the parent's fields and styling sections, so it needs no fields or
// styling of its own.
TGIS_SubLayerVector* TGIS_LayerDXF::createSubLayer(const std::string& _name) {
  if (!SubLayers()) SetSubLayers(std::make_unique<SubLayerList>());
  auto sub = std::make_unique<TGIS_SubLayerVector>();
  TGIS_SubLayerVector* result = sub.get();
  sub->SetName(_name);
  sub->SetCaption(_name);
  sub->SetParentLayer(this);
  sub->SetSubLayersField("DXF_LAYER");
  sub->SetSupportedShapes(
      TGIS_ShapeSet{gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc, gisShapeTypePolygon});
  sub->SetIgnoreShapeParams(IgnoreShapeParams());
  if (Viewer()) sub->SetViewer(Viewer());
  SubLayers()->push_back(std::move(sub));
  result->SetActive(isLayerVisible(_name));
  subLayerByName.emplace(_name, result);
  return result;
}

TGIS_SubLayerVector* TGIS_LayerDXF::findSubLayer(const std::string& _name) {
  const auto it = subLayerByName.find(_name);
  if (it != subLayerByName.end()) return it->second;
  return createSubLayer(_name);
}

void TGIS_LayerDXF::applyColor(const std::string& _layer, int _number) {
  int c = _number;
  if (const std::optional<int> table = reading->tableColors.Find(_layer)) c = std::abs(*table);
  if (c >= 0 && c <= 255) {
    const std::uint32_t background = Viewer() ? Viewer()->Color() : kWhite;
    const std::uint32_t color = dxf::ColorOnBackground(c, background);
    TGIS_ParamsSectionVector& params = currShape->Params();
    switch (currShape->ShapeType()) {
      case gisShapeTypeArc:
        params.Line().SetColor(color);
        params.Line().SetStyle(psSolid);
        break;
      case gisShapeTypePolygon:
        params.Area().SetOutlineColor(color);
        if (color != 0) params.Area().SetColor(color);
        else if (Viewer()) params.Area().SetColor(Viewer()->Color());
        params.Area().SetOutlineStyle(psSolid);
        break;
      default: {
        params.Marker().SetColor(color);
        params.Labels().SetColor(color);
        TFont font = params.Labels().Font();
        font.Color = GisColorNonZero(color);
        params.Labels().SetFont(font);
        break;
      }
    }
    currShape->SetField("DXF_COLOR", c);
  }
  applyLineStyle(_layer);
}

void TGIS_LayerDXF::applyLineStyle(const std::string& _name) {
  Reading& r = *reading;
  int code = 0;
  if (const std::optional<int> style = r.styles.Find(_name)) code = *style;
  else if (const std::optional<int> layer = r.layerStyles.Find(_name)) code = *layer;
  const TPenStyle pen = dxf::PenStyleOfCode(code);
  if (currShape->ShapeType() == gisShapeTypeArc) currShape->Params().Line().SetStyle(pen);
  else if (currShape->ShapeType() == gisShapeTypePolygon)
    currShape->Params().Area().SetOutlineStyle(pen);
  applyLineWeight(_name);
}

void TGIS_LayerDXF::applyLineWeight(const std::string& _name) {
  int w = reading->layerWeights.Find(_name).value_or(1);
  if (w == 0) w = 1;
  if (currShape->ShapeType() == gisShapeTypeArc) currShape->Params().Line().SetWidth(w);
  else if (currShape->ShapeType() == gisShapeTypePolygon)
    currShape->Params().Area().SetOutlineWidth(w);
  currShape->SetField("DXF_WEIGHT", w);
}
