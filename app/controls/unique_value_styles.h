#pragma once

// The style dialog's unique-value wizard: the distinct values of one attribute field among a
// vector layer's shapes, and one styling section per value, each with its own colour. The search
// is bounded so that a huge layer never stalls the dialog: it looks at the first 16,384 shapes
// and stops at the 256th distinct value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/variant.h"

class TGIS_LayerVector;

constexpr int32_t kUniqueValuesMax = 256;
constexpr int32_t kUniqueValuesShapesMax = 16384;

struct UniqueValues {
  // In the order first met; shapes without a value (null, or an empty text) give none.
  std::vector<TGIS_Variant> Values;
  int32_t ShapesSearched = 0;
  // The search ended at a limit with shapes left unsearched.
  bool StoppedAtValues = false;
  bool StoppedAtShapes = false;
};

UniqueValues CollectUniqueValues(TGIS_LayerVector& _layer, const std::string& _field);

// The query that picks the shapes whose `_field` holds `_value`.
std::string UniqueValueQuery(const std::string& _field, const TGIS_Variant& _value);

// The classes the layer's sections after its main one make, when each picks the shapes of one
// value of one field as ApplyUniqueValues writes them: the field and each section's caption, in
// order. Nothing for a layer without such sections or with sections of any other kind.
struct CurrentUniqueClasses {
  std::string Field;
  std::vector<std::string> Captions;
};
std::optional<CurrentUniqueClasses> CurrentUniqueValues(TGIS_LayerVector& _layer);

// Replaces the layer's sections after its main one by one section per value: its query picks
// the value's shapes, its legend caption is the value, and its line, area and marker take the
// value's colour (the main section's other values stay).
void ApplyUniqueValues(TGIS_LayerVector& _layer, const std::string& _field,
                       const std::vector<TGIS_Variant>& _values);
