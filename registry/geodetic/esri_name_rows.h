#pragma once

// Built-in ESRI names of EPSG datums and geographic systems, the names the WKT writer puts in
// place of the registry names. Each table is in strictly ascending code order; names are already
// in registry form.

#include <cstdint>
#include <span>
#include <string_view>

namespace registry {

struct EsriNameRow {
  std::int32_t epsg;
  std::string_view name;
};

extern const std::span<const EsriNameRow> kEsriDatumNameRows;
extern const std::span<const EsriNameRow> kEsriGeographicNameRows;

}  // namespace registry
