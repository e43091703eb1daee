/*
 * Chooses a layer's spatial index: the file beside its data, or an empty in-memory tree when no
 * file is wanted or the file is broken.
 */
#include "vector/layer_rtree.h"

#include "foundation/exception.h"

namespace vector {

namespace {

// "0034 File ... has wrong format or was corrupted"
constexpr int kBrokenFile = 34;

}  // namespace

std::string RTreePathOf(const std::string& _layerPath) { return _layerPath + ".rtree"; }

std::unique_ptr<TGIS_RTree> OpenLayerRTree(const std::string& _pathRTree, bool _inMemory,
                                           double _layerAge) {
  if (_pathRTree.empty() || _inMemory) return std::make_unique<TGIS_RTree>("");
  std::unique_ptr<TGIS_RTree> tree;
  try {
    tree = std::make_unique<TGIS_RTree>(_pathRTree);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != kBrokenFile) throw;
    return std::make_unique<TGIS_RTree>("");
  }
  // Strictly newer data empties the index; at equal ages it is kept.
  if (_layerAge > tree->Age()) tree->Clear();
  return tree;
}

}  // namespace vector
