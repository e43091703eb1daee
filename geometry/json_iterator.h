#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/json_tree.h"

// Walks or searches the members of one object in member order (descending hash, then ascending
// name). The path from the root grows with the tree, so no member count can overflow it.
class TGIS_JSONIterator {
 public:
  explicit TGIS_JSONIterator(const TGIS_JSONList* _list) : FList(_list) {}

  // The first member; none for an empty list.
  void First();
  // The member after the current one; none after the last. Nothing while there is no current.
  void Next();
  // Makes the member of that name current; none when there is no such member. Next goes on from
  // it.
  void Search(const std::string& _key);
  // The current member, or null.
  TGIS_JSONItem* GetIter() const { return FPath.empty() ? nullptr : FPath.back(); }
  TGIS_JSONItem* CurrentObj() const { return GetIter(); }

 private:
  // Steps from the end of the path to the FLt-most node below it.
  void DescendLesser();

  const TGIS_JSONList* FList;
  // The current path from the root (index 0) to the current member (last), and for each step
  // below the root whether it went to the FGt child.
  std::vector<TGIS_JSONItem*> FPath;
  std::vector<bool> FBranch;
};

// The state of one member lookup or walk.
struct TGIS_JSONIter {
  std::string key;
  TGIS_JSONObject* val = nullptr;
  std::unique_ptr<TGIS_JSONIterator> Iter;
};

// The member access that the GeoJSON reader uses. A lookup or walk on null or on a node that is
// not an object finds nothing.
bool GisJSONFindMember(const std::string& _key, const TGIS_JSONObject* _node,
                       TGIS_JSONIter& _iter);
bool GisJSONFindFirst(const TGIS_JSONObject* _node, TGIS_JSONIter& _iter);
bool GisJSONFindNext(TGIS_JSONIter& _iter);
// Frees the walk's iterator and clears the value.
void GisJSONFindClose(TGIS_JSONIter& _iter);
// The value of the member, null when there is none (or the member is a JSON "null").
TGIS_JSONObject* GisJSONGetMember(const std::string& _key, const TGIS_JSONObject* _node);
// The node's kind; gisGeoJSONTypeNull for null.
TGIS_JSONType GisJSONGetType(const TGIS_JSONObject* _node);
