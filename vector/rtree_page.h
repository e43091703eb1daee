#pragma once

#include <cstdint>

#include "foundation/object.h"
#include "foundation/stacks.h"
#include "vector/rtree_layout.h"

// One page of the spatial index held in memory: its entries, its number, and the path of page
// numbers from the root down to its parent (empty for the root).
class TGIS_RTreePage : public TGIS_Object {
 public:
  TGIS_RTreePageData Data;
  std::int32_t PageNo = 0;
  TGIS_StackInteger Stack;

  // Puts a shape entry into a leaf: after the last entry whose extent holds it, else next to the
  // entry whose centre is nearest to its centre.
  void Insert(const TGIS_RTreeItem& _item);
  // Entries from _pos on move one slot up and the item takes slot _pos. The page must not be full.
  void InsertOnPos(const TGIS_RTreeItem& _item, std::int32_t _pos);
  void DeleteOnPos(std::int32_t _pos);
  // The entry whose extent grows least in area to take the item (the first on ties); 0 when empty.
  std::int32_t FindInsertPoint(const TGIS_RTreeItem& _item) const;
  // Removes the first entry of the item's uid whose extent equals the item's exactly; nothing
  // when there is none.
  void Delete(const TGIS_RTreeItem& _item);
  // The position of the first entry whose extent meets _ext (touching counts); -1 when none.
  std::int32_t Find(const TGIS_Extent& _ext) const;
  // The position of the first entry of the item's uid; -1 when none.
  std::int32_t FindUid(const TGIS_RTreeItem& _item) const;
  // The union of all entries' extents; the empty extent for an empty page.
  TGIS_Extent MaxExtent() const;
  // Moves the upper half of the entries, in order, to the end of _right.
  void Split(TGIS_RTreePage& _right);

  std::int32_t Uid(std::int32_t _pos) const { return Data.Entries[static_cast<size_t>(_pos)].Uid; }
  const TGIS_Extent& Extent(std::int32_t _pos) const {
    return Data.Entries[static_cast<size_t>(_pos)].Extent;
  }
  const TGIS_RTreeItem& Item(std::int32_t _pos) const {
    return Data.Entries[static_cast<size_t>(_pos)];
  }
  void SetItem(std::int32_t _pos, const TGIS_RTreeItem& _item) {
    Data.Entries[static_cast<size_t>(_pos)] = _item;
  }
  std::int32_t Count() const { return Data.Count; }
  bool IsLeaf() const { return Data.PageType == kRTreePageLeaf; }
  bool IsRoot() const { return Stack.IsEmpty(); }
  bool IsFull() const { return Data.Count == kRTreeSlots; }
  bool IsHalfFull() const { return Data.Count < kRTreeSlots / 2; }
};
