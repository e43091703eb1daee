/*
 * Forwards insertion, deletion and the read-only query to an R-tree, whose results are returned
 * unchanged.
 */
#include "vector/rtree_shape_index.h"

#include "vector/rtree.h"

namespace vector {

void RTreeShapeIndex::Insert(const TGIS_Extent& _extent, int _uid) { tree.Insert(_extent, _uid); }

bool RTreeShapeIndex::Delete(const TGIS_Extent& _extent, int _uid) {
  return tree.Delete(_extent, _uid);
}

bool RTreeShapeIndex::IsReadOnly() const { return tree.IsReadOnly(); }

}  // namespace vector
