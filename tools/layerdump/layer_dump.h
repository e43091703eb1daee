#pragma once

#include <cstdio>

class TGIS_LayerVector;

namespace layerdump {

// Writes the layer's features as CSV: the header "WKT,<field names in field order>", then one
// row per feature the layer's cursor delivers, in file order, with the geometry as ISO WKT and
// the stored values as text. Deleted fields (as a table's hidden placeholder column) are left
// out. Raises what the layer raises; rows written before stay written.
void WriteFeatures(TGIS_LayerVector& _layer, std::FILE* _out);

// Writes what the layer tells of itself: file information, path, extent, feature count, field
// definitions and coordinate system, one item per line.
void WriteInfo(TGIS_LayerVector& _layer, std::FILE* _out);

}  // namespace layerdump
