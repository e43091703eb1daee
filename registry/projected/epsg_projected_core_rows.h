#pragma once

// The EPSG projected systems built in so far: the two UTM zone 31 north systems of the
// calculator's default road (ED50 and WGS 84) and 3785, which the registry's own web Mercator
// correction redefines.

#include <span>

#include "registry/projected/epsg_projected_row.h"

namespace registry {

// 3 rows in ascending code order: 3785, 23031, 32631.
extern const std::span<const EpsgProjectedRow> kEpsgProjectedCoreRows;

}  // namespace registry
