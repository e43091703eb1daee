#include "app/controls/unique_value_styles.h"

#include <QColor>
#include <cmath>
#include <memory>

#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"

namespace {

// Colours far apart on the colour wheel however many values there are: each hue is the golden
// angle on from the one before.
uint32_t ValueColor(std::size_t _index) {
  const double hue = std::fmod(static_cast<double>(_index) * 137.507764, 360.0);
  const QColor color = QColor::fromHsvF(static_cast<float>(hue / 360.0), 0.65f, 0.9f);
  return static_cast<uint32_t>(color.red()) + static_cast<uint32_t>(color.green()) * 256u +
         static_cast<uint32_t>(color.blue()) * 65536u;
}

// A text literal of the query language: in single quotes, a quote inside doubled.
std::string TextLiteral(const std::string& _text) {
  std::string literal = "'";
  for (const char c : _text) {
    literal += c;
    if (c == '\'') literal += c;
  }
  return literal + "'";
}

// A field name as the query language reads any name: in brackets, or in double quotes when it
// holds a closing bracket.
std::string FieldName(const std::string& _name) {
  return _name.find(']') == std::string::npos ? "[" + _name + "]" : "\"" + _name + "\"";
}

// Numbers compare as numbers; every other value by its text.
bool IsNumber(const TGIS_Variant& _value) {
  switch (GisVarKind(_value)) {
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
      return true;
    default:
      return false;
  }
}

}  // namespace

UniqueValues CollectUniqueValues(TGIS_LayerVector& _layer, const std::string& _field) {
  UniqueValues found;
  auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(_layer.Loop());
  while (loop->MoveNext()) {
    if (found.ShapesSearched == kUniqueValuesShapesMax) {
      found.StoppedAtShapes = true;
      break;
    }
    ++found.ShapesSearched;
    TGIS_Variant value = loop->Current()->GetField(_field);
    if (value.IsMissing() || (GisVarIsString(value) && foundation::VarToText(value).empty()))
      continue;
    bool known = false;
    for (const TGIS_Variant& seen : found.Values)
      if (GisVarEquals(seen, value)) {
        known = true;
        break;
      }
    if (known) continue;
    if (static_cast<int32_t>(found.Values.size()) == kUniqueValuesMax) {
      found.StoppedAtValues = true;
      break;
    }
    found.Values.push_back(std::move(value));
  }
  return found;
}

std::string UniqueValueQuery(const std::string& _field, const TGIS_Variant& _value) {
  const std::string text = foundation::VarToText(_value);
  return FieldName(_field) + " = " + (IsNumber(_value) ? text : TextLiteral(text));
}

std::optional<CurrentUniqueClasses> CurrentUniqueValues(TGIS_LayerVector& _layer) {
  TGIS_ParamsList& list = _layer.ParamsList();
  if (list.Count() < 2) return std::nullopt;
  CurrentUniqueClasses classes;
  for (int32_t k = 1; k < list.Count(); ++k) {
    const auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(k));
    const std::string& query = section.Query();
    // "[FIELD] = value" or "\"FIELD\" = value", as UniqueValueQuery writes it.
    if (query.size() < 2 || (query[0] != '[' && query[0] != '"')) return std::nullopt;
    const std::size_t close = query.find(query[0] == '[' ? ']' : '"', 1);
    if (close == std::string::npos || query.compare(close + 1, 3, " = ") != 0)
      return std::nullopt;
    const std::string field = query.substr(1, close - 1);
    if (k == 1) classes.Field = field;
    else if (field != classes.Field) return std::nullopt;
    classes.Captions.push_back(section.Legend());
  }
  return classes;
}

void ApplyUniqueValues(TGIS_LayerVector& _layer, const std::string& _field,
                       const std::vector<TGIS_Variant>& _values) {
  TGIS_ParamsList& list = _layer.ParamsList();
  list.Clear();
  for (std::size_t i = 0; i < _values.size(); ++i) {
    list.Add();
    auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(list.Count() - 1));
    section.SetQuery(UniqueValueQuery(_field, _values[i]));
    section.SetLegend(foundation::VarToText(_values[i]));
    const uint32_t color = ValueColor(i);
    section.Line().SetColor(color);
    section.Area().SetColor(color);
    section.Marker().SetColor(color);
  }
  list.SetSelected(0);
}
