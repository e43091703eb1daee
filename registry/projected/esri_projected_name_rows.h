#pragma once

// Built-in ESRI names of EPSG projected systems, the names the WKT writer puts in place of the
// registry names, in strictly ascending code order. A name may serve several codes.

#include <span>

#include "registry/geodetic/esri_name_rows.h"

namespace registry {

extern const std::span<const EsriNameRow> kEsriProjectedNameRows;

}  // namespace registry
