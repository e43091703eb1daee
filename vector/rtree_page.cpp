/*
 * Edits and searches the entries of one page in memory. The entries in use fill the slots below
 * Count without gaps, and every insertion or removal shifts its neighbours to keep it so. Nothing
 * here writes the page back or updates a parent's extent; that is left to the caller.
 */
#include "vector/rtree_page.h"

#include <stdexcept>

void TGIS_RTreePage::Insert(const TGIS_RTreeItem& _item) {
  std::int32_t pos = 0;
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (GisIsExtentInside(_item.Extent, Extent(i))) pos = i;
  }
  if (pos == 0) {
    const TGIS_Point centre = GisExtentCenter(_item.Extent);
    double best = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
      const double d = GisPointDistance(centre, GisExtentCenter(Extent(i)));
      // The first entry sets the distance to beat; on a tie the later entry wins, unlike in
      // FindInsertPoint.
      if (i == 0 || d <= best) {
        best = d;
        pos = i;
      }
    }
  }
  InsertOnPos(_item, pos);
}

void TGIS_RTreePage::InsertOnPos(const TGIS_RTreeItem& _item, std::int32_t _pos) {
  if (IsFull() || _pos < 0 || _pos > Count())
    throw std::logic_error("R-tree page has no free slot");
  // Runs from the top down so that no entry is overwritten before it is moved: with 3 entries and
  // _pos 1, slot 2 goes to 3, then 1 to 2.
  for (std::int32_t i = Count(); i > _pos; --i) SetItem(i, Item(i - 1));
  SetItem(_pos, _item);
  ++Data.Count;
}

void TGIS_RTreePage::DeleteOnPos(std::int32_t _pos) {
  if (_pos < 0 || _pos >= Count()) throw std::logic_error("R-tree page has no such entry");
  // The last slot keeps its old entry, which lies beyond the lowered Count and is ignored.
  for (std::int32_t i = _pos; i + 1 < Count(); ++i) SetItem(i, Item(i + 1));
  --Data.Count;
}

std::int32_t TGIS_RTreePage::FindInsertPoint(const TGIS_RTreeItem& _item) const {
  std::int32_t pos = 0;
  double best = 0;
  for (std::int32_t i = 0; i < Count(); ++i) {
    const double growth =
        GisExtentArea(GisExtentUnion(Extent(i), _item.Extent)) - GisExtentArea(Extent(i));
    if (i == 0 || growth < best) {
      best = growth;
      pos = i;
    }
  }
  return pos;
}

void TGIS_RTreePage::Delete(const TGIS_RTreeItem& _item) {
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (Uid(i) == _item.Uid && GisExtentsEqual(Extent(i), _item.Extent)) {
      DeleteOnPos(i);
      return;
    }
  }
}

std::int32_t TGIS_RTreePage::Find(const TGIS_Extent& _ext) const {
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (GisExtentsOverlap(Extent(i), _ext)) return i;
  }
  return -1;
}

std::int32_t TGIS_RTreePage::FindUid(const TGIS_RTreeItem& _item) const {
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (Uid(i) == _item.Uid) return i;
  }
  return -1;
}

TGIS_Extent TGIS_RTreePage::MaxExtent() const {
  TGIS_Extent extent = GisMakeEmptyExtent();
  for (std::int32_t i = 0; i < Count(); ++i) extent = GisExtentUnion(extent, Extent(i));
  return extent;
}

void TGIS_RTreePage::Split(TGIS_RTreePage& _right) {
  // A full page of 14 splits 7 and 7; of 13 entries, 6 stay and 7 move. Count is lowered only
  // after the loop, which still reads it as its bound.
  const std::int32_t keep = Count() / 2;
  for (std::int32_t i = keep; i < Count(); ++i) _right.InsertOnPos(Item(i), _right.Count());
  Data.Count = keep;
}
