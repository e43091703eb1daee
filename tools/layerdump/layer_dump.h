#pragma once

#include <cstdint>
#include <cstdio>
#include <set>

#include "foundation/point.h"

class TGIS_LayerVector;

namespace layerdump {

// Writes the layer's features as CSV: the header "WKT,<field names in field order>", then one
// row per feature the layer's cursor delivers, in file order, with the geometry as ISO WKT and
// the stored values as text. Deleted fields (as a table's hidden placeholder column) are left
// out. With `_only`, only the features whose uid it holds. Raises what the layer raises; rows
// written before stay written. Returns how many points were left out of the text for a value
// that is not finite.
std::int64_t WriteFeatures(TGIS_LayerVector& _layer, std::FILE* _out,
                           const std::set<int>* _only = nullptr);

// The uids of the features the layer's own search of `_window` finds (the search a chart's
// drawing makes). `_window` is in the system of the viewer that holds the layer.
std::set<int> FindInWindow(TGIS_LayerVector& _layer, const TGIS_Extent& _window);

// Writes what the layer tells of itself: file information, path, extent, feature count, field
// definitions and coordinate system, one item per line.
void WriteInfo(TGIS_LayerVector& _layer, std::FILE* _out);

}  // namespace layerdump
