#pragma once

#include <memory>
#include <string>

#include "vector/rtree.h"

namespace vector {

// The index file of a layer: its data file's path with ".rtree" appended.
std::string RTreePathOf(const std::string& _layerPath);

// The index a layer opens: in memory when there is no index path or the layer asks for one in
// memory; else the file, emptied when the layer's data (_layerAge, days) is newer than the
// index. A file found broken is left as it is and the layer gets an empty index in memory to
// fill from its shapes. Other failures pass to the caller.
std::unique_ptr<TGIS_RTree> OpenLayerRTree(const std::string& _pathRTree, bool _inMemory,
                                           double _layerAge);

}  // namespace vector
