#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/object.h"

// Node kinds of the JSON tree. A JSON "null" is no node at all (a null pointer in its parent);
// gisGeoJSONTypeNull is the kind reported for it.
enum TGIS_JSONType {
  gisGeoJSONTypeNull,
  gisGeoJSONTypeBoolean,
  gisGeoJSONTypeDouble,
  gisGeoJSONTypeInt,
  gisGeoJSONTypeString,
  gisGeoJSONTypeObject,
  gisGeoJSONTypeArray
};

class TGIS_JSONList;

// One JSON value. It owns everything below it: an object its member list, an array its elements,
// so freeing the root frees the whole tree.
class TGIS_JSONObject : public TGIS_ObjectDisposable {
 public:
  // An object node.
  TGIS_JSONObject();
  // An empty node of the kind.
  explicit TGIS_JSONObject(TGIS_JSONType _jt);
  explicit TGIS_JSONObject(bool _bool);
  explicit TGIS_JSONObject(std::int32_t _int);
  explicit TGIS_JSONObject(double _dbl);
  explicit TGIS_JSONObject(std::string _str);
  ~TGIS_JSONObject() override;

  TGIS_JSONType DataType() const { return FDataType; }
  // The members of an object node; null for every other kind.
  TGIS_JSONList* AsObject() const { return FObj.asObj.get(); }
  // The elements of an array node (a null element is a JSON "null"); empty for other kinds.
  std::vector<std::unique_ptr<TGIS_JSONObject>>& AsArray() { return FObj.asArray; }
  const std::vector<std::unique_ptr<TGIS_JSONObject>>& AsArray() const { return FObj.asArray; }
  bool InUse() const { return FInUse; }
  void SetInUse(bool _value) { FInUse = _value; }

  // The value converted: a Boolean is 1 or 0 ("-1" or "0" as text), a Double rounds half to even
  // (saturating at the 32-bit range), a string converts by the number rules with "." (0 when it
  // does not convert), objects and arrays are true, 0 and the empty text.
  bool AsBoolean() const;
  std::int32_t AsInteger() const;
  double AsDouble() const;
  std::string AsString() const;

  // Resets the value of the node's kind (false, 0, empty text, no members, no elements); an
  // object's members are cleared with `_all` passed on.
  void ClearValue(bool _all);

 private:
  struct Value {
    bool asBool = false;
    double asDouble = 0;
    std::int32_t asInt = 0;
    std::unique_ptr<TGIS_JSONList> asObj;
    std::vector<std::unique_ptr<TGIS_JSONObject>> asArray;
    std::string asString;
  };

  TGIS_JSONType FDataType;
  Value FObj;
  bool FInUse = false;
};

// One member of an object, and one node of the object's balanced member tree.
class TGIS_JSONItem : public TGIS_BaseObject {
 public:
  TGIS_JSONItem(std::string _name, std::unique_ptr<TGIS_JSONObject> _obj);

  // 0 for the empty name; otherwise h += (h xor c) and $FF over the low byte c of each UTF-16
  // unit of the name, in 32-bit arithmetic.
  static std::uint32_t Hash(const std::string& _key);

  const std::string& Name() const { return FName; }
  TGIS_JSONObject* Ptr() const { return FObj.get(); }
  TGIS_JSONObject* Value() const { return FObj.get(); }
  void SetValue(std::unique_ptr<TGIS_JSONObject> _value) { FObj = std::move(_value); }

 private:
  friend class TGIS_JSONList;
  friend class TGIS_JSONIterator;

  std::unique_ptr<TGIS_JSONItem> FGt;
  std::unique_ptr<TGIS_JSONItem> FLt;
  // -1: the FLt side is one level deeper, 0 even, +1 the FGt side is deeper.
  int FBf = 0;
  std::uint32_t FHash;
  std::string FName;
  std::unique_ptr<TGIS_JSONObject> FObj;
};

// The members of an object in an AVL tree ordered by descending name hash and, within a hash,
// by ascending name (byte order of the UTF-8 text): most comparisons are integer comparisons.
class TGIS_JSONList : public TGIS_ObjectDisposable {
 public:
  TGIS_JSONList() = default;
  ~TGIS_JSONList() override;

  // Stores a member; a name given again takes the new value and frees the old one. Returns the
  // value now stored under the name.
  TGIS_JSONObject* Add(const std::string& _key, std::unique_ptr<TGIS_JSONObject> _obj);
  // Frees every member and its value, without recursion; with `_all` each value is cleared
  // first.
  void Clear(bool _all = false);
  int Count() const { return FCount; }
  TGIS_JSONItem* Root() const { return FRoot.get(); }

  // Which side of `_node` the key (hash, name) lies on: -1 the FLt side, +1 the FGt side, 0 the
  // node itself.
  static int Side(std::uint32_t _hash, const std::string& _name, const TGIS_JSONItem& _node);

 private:
  // Inserts into the subtree at `_slot`; true when the subtree grew one level deeper.
  bool Insert(std::unique_ptr<TGIS_JSONItem>& _slot, std::unique_ptr<TGIS_JSONItem>& _item,
              TGIS_JSONObject*& _stored);

  std::unique_ptr<TGIS_JSONItem> FRoot;
  int FCount = 0;
};
