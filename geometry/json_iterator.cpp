/*
 * Walks the binary tree of an object's members without recursion or parent links. The iterator
 * keeps the path from the root in FPath and the side of each step in FBranch, which is one entry
 * shorter while a member is current. The GisJSONFind functions wrap it: a find call makes a new
 * iterator, and Deliver copies its current member into the caller's TGIS_JSONIter. The path holds
 * plain pointers, so the tree must stay unchanged during a walk.
 */
#include "geometry/json_iterator.h"

void TGIS_JSONIterator::DescendLesser() {
  // Needs a path that is not empty, as back() is read at once.
  while (FPath.back()->FLt) {
    FPath.push_back(FPath.back()->FLt.get());
    FBranch.push_back(false);
  }
}

void TGIS_JSONIterator::First() {
  FPath.clear();
  FBranch.clear();
  if (!FList || !FList->Root()) return;
  FPath.push_back(FList->Root());
  DescendLesser();
}

void TGIS_JSONIterator::Next() {
  if (FPath.empty()) return;
  if (FPath.back()->FGt) {
    FPath.push_back(FPath.back()->FGt.get());
    FBranch.push_back(true);
    DescendLesser();
    return;
  }
  // Climb until the walk comes up from an FLt side: that node is next.
  while (!FBranch.empty()) {
    // With a root A, lesser child B and greater child C, leaving B stops at A, while leaving C
    // pops to the root, finds no branch left and ends the walk.
    const bool fromGreater = FBranch.back();
    FPath.pop_back();
    FBranch.pop_back();
    if (!fromGreater) return;
  }
  FPath.clear();
}

void TGIS_JSONIterator::Search(const std::string& _key) {
  FPath.clear();
  FBranch.clear();
  if (!FList) return;
  const std::uint32_t hash = TGIS_JSONItem::Hash(_key);
  TGIS_JSONItem* node = FList->Root();
  while (node) {
    FPath.push_back(node);
    const int side = TGIS_JSONList::Side(hash, _key, *node);
    if (side == 0) return;
    // The side is stored only when the search goes on, so a hit leaves a path from which Next can
    // continue.
    FBranch.push_back(side > 0);
    node = side < 0 ? node->FLt.get() : node->FGt.get();
  }
  FPath.clear();
  FBranch.clear();
}

namespace {

const TGIS_JSONList* Members(const TGIS_JSONObject* _node) {
  return _node && _node->DataType() == gisGeoJSONTypeObject ? _node->AsObject() : nullptr;
}

bool Deliver(TGIS_JSONIter& _iter) {
  const TGIS_JSONItem* item = _iter.Iter->GetIter();
  if (!item) {
    // The key keeps its former text here; only the result tells the end, as a member that is a
    // JSON null also has a null value.
    _iter.val = nullptr;
    return false;
  }
  _iter.key = item->Name();
  _iter.val = item->Value();
  return true;
}

}  // namespace

bool GisJSONFindMember(const std::string& _key, const TGIS_JSONObject* _node,
                       TGIS_JSONIter& _iter) {
  _iter.Iter = std::make_unique<TGIS_JSONIterator>(Members(_node));
  _iter.Iter->Search(_key);
  return Deliver(_iter);
}

bool GisJSONFindFirst(const TGIS_JSONObject* _node, TGIS_JSONIter& _iter) {
  _iter.Iter = std::make_unique<TGIS_JSONIterator>(Members(_node));
  _iter.Iter->First();
  return Deliver(_iter);
}

bool GisJSONFindNext(TGIS_JSONIter& _iter) {
  if (!_iter.Iter) return false;
  _iter.Iter->Next();
  return Deliver(_iter);
}

void GisJSONFindClose(TGIS_JSONIter& _iter) {
  _iter.Iter.reset();
  _iter.val = nullptr;
}

TGIS_JSONObject* GisJSONGetMember(const std::string& _key, const TGIS_JSONObject* _node) {
  TGIS_JSONIter iter;
  GisJSONFindMember(_key, _node, iter);
  // Taken out before the close, which sets iter.val to null.
  TGIS_JSONObject* value = iter.val;
  GisJSONFindClose(iter);
  return value;
}

TGIS_JSONType GisJSONGetType(const TGIS_JSONObject* _node) {
  return _node ? _node->DataType() : gisGeoJSONTypeNull;
}
