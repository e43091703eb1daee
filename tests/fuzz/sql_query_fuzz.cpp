// Fuzz target of the attribute-query compiler and its evaluation: any text, compiled, and when it
// compiles evaluated against fields whose values (numbers, texts, dates, Null) follow from their
// names, through all three result forms.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "vector/sql_query.h"

namespace {

TGIS_Variant ValueOf(const TGIS_BaseObject*, const std::string& name) {
  switch (name.size() % 6) {
    case 0:
      return TGIS_Variant(static_cast<int>(name.size()) - 3);
    case 1:
      return TGIS_Variant(name);
    case 2:
      return GisNullVariant();
    case 3:
      return TGIS_Variant(0.5 * static_cast<double>(name.size()));
    case 4:
      return TGIS_Variant(TGIS_VarDate{43831.25});
    default:
      return TGIS_Variant(name.size() % 2 == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TGIS_SqlQuery query;
  const std::int32_t result = query.Prepare(text);
  if (result != -1 && (result < 1 || static_cast<size_t>(result) > size + 1)) __builtin_trap();
  try {
    query.Parse(ValueOf, nullptr, nullptr, nullptr, 0);
  } catch (const EGIS_Exception&) {
  }
  try {
    query.ParseAsBoolean(ValueOf, nullptr, nullptr, nullptr, false, 0);
  } catch (const EGIS_Exception&) {
    if (query.IsCompiled()) __builtin_trap();  // only a text that did not compile reports
  }
  query.ParseAsFloat(ValueOf, nullptr, nullptr, nullptr, 0, 0);
  return 0;
}
