// Drawing layers, line types and the symbology steps of TGIS_LayerDXF.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
  r.sharedStyles.clear();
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
          // The frozen bit hides the layer whatever else the flags say (locked, referenced).
          visible = (flags & 1) != 0 ? 0 : 1;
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
  static_assert(std::size(kDxfFields) == kDxfFieldCount);
  for (std::size_t i = 0; i < kDxfFieldCount; ++i) {
    const FieldDeclaration& field = kDxfFields[i];
    if (FindField(field.Name) < 0)
      AddFieldInternal(field.Name, field.Type, field.Width, field.Decimals);
    dxfFields[i] = FindField(field.Name);
  }
}

void TGIS_LayerDXF::setField(DxfField _field, const TGIS_Variant& _value) {
  const auto i = static_cast<std::size_t>(_field);
  currShape->SetFieldNumber(dxfFields[i], kDxfFields[i].Name, _value);
}

void TGIS_LayerDXF::createSubLayers() {
  for (const auto& [name, value] : FLayers.Entries()) createSubLayer(name);
}

TGIS_SubLayerVector* TGIS_LayerDXF::createSubLayer(const std::string& _name) {
  return subLayers.Create(_name, isLayerVisible(_name));
}

TGIS_SubLayerVector* TGIS_LayerDXF::findSubLayer(const std::string& _name) {
  if (TGIS_SubLayerVector* found = subLayers.Find(_name)) return found;
  return createSubLayer(_name);
}

// The colour number a shape takes: the layer table's (switched-off layers are negative there)
// before the entity's own.
int TGIS_LayerDXF::colorNumber(const std::string& _layer, int _number) const {
  if (const std::optional<int> table = reading->tableColors.Find(_layer)) return std::abs(*table);
  return _number;
}

void TGIS_LayerDXF::applyColor(const std::string& _layer, int _number) {
  const int c = colorNumber(_layer, _number);
  if (c >= 0 && c <= 255) {
    styleStep('C', _layer, _number);
    setField(DxfField::Color, c);
  }
  applyLineStyle(_layer);
}

void TGIS_LayerDXF::styleStep(char _tag, std::string_view _name, double _value) {
  std::string& steps = reading->styleSteps;
  const auto length = static_cast<std::uint32_t>(_name.size());
  steps.push_back(_tag);
  steps.append(reinterpret_cast<const char*>(&length), sizeof length);
  steps.append(_name);
  steps.append(reinterpret_cast<const char*>(&_value), sizeof _value);
}

// Every value written depends only on the step, the shape type and the tables read before the
// entities, so a replay of the same steps gives the same section.
void TGIS_LayerDXF::applyStyleStep(char _tag, const std::string& _name, double _value) {
  Reading& r = *reading;
  TGIS_ParamsSectionVector& params = currShape->Params();
  const TGIS_ShapeType type = currShape->ShapeType();
  switch (_tag) {
    case 'C': {
      const std::uint32_t background = Viewer() ? Viewer()->Color() : kWhite;
      const std::uint32_t color =
          dxf::ColorOnBackground(colorNumber(_name, static_cast<int>(_value)), background);
      switch (type) {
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
      break;
    }
    case 'S': {
      int code = 0;
      if (const std::optional<int> style = r.styles.Find(_name)) code = *style;
      else if (const std::optional<int> layer = r.layerStyles.Find(_name)) code = *layer;
      const TPenStyle pen = dxf::PenStyleOfCode(code);
      if (type == gisShapeTypeArc) params.Line().SetStyle(pen);
      else params.Area().SetOutlineStyle(pen);
      break;
    }
    case 'W': {
      // Hundredths of a millimetre as the styles' twips (1,440 an inch), at least one.
      const int w = std::max(1, static_cast<int>(std::lround(lineWeight(_name) * 1440.0 / 2540.0)));
      if (type == gisShapeTypeArc) params.Line().SetWidth(w);
      else params.Area().SetOutlineWidth(w);
      break;
    }
    case 'T':
      params.Marker().SetSize(1);
      params.Labels().SetAlignment(gisLabelAlignmentCenter);
      params.Labels().SetField("DXF_LABEL");
      break;
    case 'R': params.Labels().SetRotate(_value); break;
    case 'P':
      params.Labels().SetPosition(
          TGIS_LabelPositions{static_cast<TGIS_LabelPosition>(static_cast<int>(_value))});
      break;
    case 'Z': params.Area().SetPattern(bsClear); break;
    default: break;
  }
}

// Most shapes of a drawing repeat a few styles: a sequence of steps met before takes the section
// it made then, and only a new sequence is written out.
void TGIS_LayerDXF::shareStyle() {
  Reading& r = *reading;
  if (r.styleSteps.empty()) return;
  r.styleSteps.push_back(static_cast<char>(currShape->ShapeType()));
  if (const auto known = r.sharedStyles.find(r.styleSteps); known != r.sharedStyles.end()) {
    currShape->SetSharedParams(known->second);
    return;
  }
  std::string name;
  for (std::size_t at = 0; at + 1 < r.styleSteps.size();) {
    const char tag = r.styleSteps[at++];
    std::uint32_t length = 0;
    std::memcpy(&length, r.styleSteps.data() + at, sizeof length);
    at += sizeof length;
    name.assign(r.styleSteps, at, length);
    at += length;
    double value = 0;
    std::memcpy(&value, r.styleSteps.data() + at, sizeof value);
    at += sizeof value;
    applyStyleStep(tag, name, value);
  }
  if (currShape->LocalParams()) r.sharedStyles.emplace(r.styleSteps, currShape->SharedParams());
}

void TGIS_LayerDXF::applyLineStyle(const std::string& _name) {
  const TGIS_ShapeType type = currShape->ShapeType();
  if (type == gisShapeTypeArc || type == gisShapeTypePolygon) styleStep('S', _name);
  applyLineWeight(_name);
}

int TGIS_LayerDXF::lineWeight(const std::string& _name) const {
  // A weight is hundredths of a millimetre; -1, -2 and -3 stand for "by block", "by layer" and
  // "default", none of them a width (read as one, -3 would draw three pixels wide).
  const int w = reading->layerWeights.Find(_name).value_or(1);
  return w <= 0 ? 1 : w;
}

void TGIS_LayerDXF::applyLineWeight(const std::string& _name) {
  const TGIS_ShapeType type = currShape->ShapeType();
  if (type == gisShapeTypeArc || type == gisShapeTypePolygon) styleStep('W', _name);
  setField(DxfField::Weight, lineWeight(_name));
}
