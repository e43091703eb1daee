// The field-rules reader on arbitrary bytes: every document ends in rules or a clean error, and
// the rules it attaches answer reads and writes of values without crashing.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "shapes/shape.h"
#include "vector/field_rule.h"
#include "vector/field_rules_file.h"
#include "vector/layer_vector.h"

namespace {

class FuzzLayer : public TGIS_LayerVector {
 public:
  FuzzLayer() { SetUp(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLayer layer;
  layer.AddField("CLASS", gisFieldTypeString, 10, 0);
  layer.AddField("LANES", gisFieldTypeNumber, 4, 1);
  layer.AddField("OPEN", gisFieldTypeBoolean, 1, 0);
  layer.AddField("BUILT", gisFieldTypeDate, 8, 0);
  try {
    loadFieldRulesXmlText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
                          layer);
  } catch (const std::exception&) {
  }
  TGIS_Shape* shape = layer.CreateShape(gisShapeTypePoint);
  shape->SetFieldsDefaulRuleValue();
  for (int number = 0; number < layer.FieldsCount(); ++number) {
    const std::string name = layer.FieldInfo(number)->NewName();
    for (const char* value : {"1", "Motorway", "", "2024-01-31", "aaaaaaaaaaaaaaaaaaaaaaaaaaab"}) {
      try {
        shape->SetField(name, value);
        shape->GetFieldEx(name, true);
      } catch (const std::exception&) {
      }
    }
  }
  FieldRulesXmlText(layer);
  return 0;
}
