#pragma once

#include <cstdint>
#include <vector>

#include "vector/rtree_layout.h"

namespace vector {

// Orders the entries of one level of an index built all at once (sort-tile-recursive packing):
// afterwards every run of _perPage entries, from the start, is one page of close neighbours.
// The entries are cut into vertical slices by the x of their centres, each slice sorted by the
// y of theirs; a slice holds a whole number of pages, so only the last page may be short.
void OrderForPacking(std::vector<TGIS_RTreeItem>& _entries, std::int32_t _perPage);

}  // namespace vector
