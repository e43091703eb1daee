/*
 * Converts JSON values between kinds and keeps an object's members in a self-balancing search
 * tree. An object node creates its member list on construction; the list wraps each name and value
 * in a tree node whose hash is computed once and steers the insertion before names are compared.
 * Ownership runs from tree node to value to nested list, so replacing or clearing a member frees
 * what hangs below it.
 */
#include "geometry/json_tree.h"

#include <cmath>
#include <limits>

#include "foundation/number_text.h"
#include "foundation/utf8.h"

TGIS_JSONObject::TGIS_JSONObject() : TGIS_JSONObject(gisGeoJSONTypeObject) {}

TGIS_JSONObject::TGIS_JSONObject(TGIS_JSONType _jt) : FDataType(_jt) {
  // Other kinds leave asObj null, which is why ClearValue tests it before clearing members.
  if (_jt == gisGeoJSONTypeObject) FObj.asObj = std::make_unique<TGIS_JSONList>();
}

TGIS_JSONObject::TGIS_JSONObject(bool _bool) : FDataType(gisGeoJSONTypeBoolean) {
  FObj.asBool = _bool;
}

TGIS_JSONObject::TGIS_JSONObject(std::int32_t _int) : FDataType(gisGeoJSONTypeInt) {
  FObj.asInt = _int;
}

TGIS_JSONObject::TGIS_JSONObject(double _dbl) : FDataType(gisGeoJSONTypeDouble) {
  FObj.asDouble = _dbl;
}

TGIS_JSONObject::TGIS_JSONObject(std::string _str) : FDataType(gisGeoJSONTypeString) {
  FObj.asString = std::move(_str);
}

TGIS_JSONObject::~TGIS_JSONObject() = default;

bool TGIS_JSONObject::AsBoolean() const {
  switch (FDataType) {
    case gisGeoJSONTypeBoolean: return FObj.asBool;
    case gisGeoJSONTypeDouble: return FObj.asDouble != 0 || std::isnan(FObj.asDouble);
    case gisGeoJSONTypeInt: return FObj.asInt != 0;
    // The text is not interpreted: "false" and "0" both count as true.
    case gisGeoJSONTypeString: return !FObj.asString.empty();
    default: return true;
  }
}

std::int32_t TGIS_JSONObject::AsInteger() const {
  switch (FDataType) {
    case gisGeoJSONTypeBoolean: return FObj.asBool ? 1 : 0;
    case gisGeoJSONTypeDouble: {
      // The default rounding mode rounds halves to even.
      const double rounded = std::nearbyint(FObj.asDouble);
      // NaN would fail both range tests below, and casting it to an integer is undefined.
      if (std::isnan(rounded)) return 0;
      if (rounded <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
      if (rounded >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
      return static_cast<std::int32_t>(rounded);
    }
    case gisGeoJSONTypeInt: return FObj.asInt;
    case gisGeoJSONTypeString: {
      const auto value = foundation::TryTextToInt64(FObj.asString);
      // Unlike a Double, which stops at the nearest bound, text beyond the 32-bit range gives 0:
      // "3000000000" becomes 0, the Double 3e9 becomes 2147483647.
      if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
          *value > std::numeric_limits<std::int32_t>::max())
        return 0;
      return static_cast<std::int32_t>(*value);
    }
    default: return 0;
  }
}

double TGIS_JSONObject::AsDouble() const {
  switch (FDataType) {
    case gisGeoJSONTypeBoolean: return FObj.asBool ? 1 : 0;
    case gisGeoJSONTypeDouble: return FObj.asDouble;
    case gisGeoJSONTypeInt: return FObj.asInt;
    case gisGeoJSONTypeString:
      return foundation::TryTextToFloat(FObj.asString, '.').value_or(0);
    default: return 0;
  }
}

std::string TGIS_JSONObject::AsString() const {
  switch (FDataType) {
    case gisGeoJSONTypeBoolean: return FObj.asBool ? "-1" : "0";
    case gisGeoJSONTypeDouble: return GisFloatToDotStr(FObj.asDouble);
    case gisGeoJSONTypeInt: return std::to_string(FObj.asInt);
    case gisGeoJSONTypeString: return FObj.asString;
    default: return {};
  }
}

void TGIS_JSONObject::ClearValue(bool _all) {
  // Stops a nested call on the same node; a node marked through SetInUse(true) therefore keeps its
  // value.
  if (FInUse) return;
  FInUse = true;
  FObj.asBool = false;
  FObj.asDouble = 0;
  FObj.asInt = 0;
  FObj.asString.clear();
  if (FObj.asObj) FObj.asObj->Clear(_all);
  FObj.asArray.clear();
  FInUse = false;
}

// FHash is declared before FName, so the hash is taken before the name is moved out; swapping
// those declarations would hash a moved-from string.
TGIS_JSONItem::TGIS_JSONItem(std::string _name, std::unique_ptr<TGIS_JSONObject> _obj)
    : FHash(Hash(_name)), FName(std::move(_name)), FObj(std::move(_obj)) {}

// Letter order matters: "ab" gives 97 + (97 xor 98) = 100, "ba" gives 98 + 3 = 101. Different
// names can still share a hash, so Side compares the names too.
std::uint32_t TGIS_JSONItem::Hash(const std::string& _key) {
  std::uint32_t h = 0;
  foundation::ForEachUtf16Unit(_key, [&](char32_t _unit) {
    h += (h ^ (static_cast<std::uint32_t>(_unit) & 0xFF)) & 0xFF;
  });
  return h;
}

// Without this call, destroying FRoot would recurse down the tree.
TGIS_JSONList::~TGIS_JSONList() { Clear(); }

int TGIS_JSONList::Side(std::uint32_t _hash, const std::string& _name,
                        const TGIS_JSONItem& _node) {
  if (_node.FHash < _hash) return -1;
  if (_node.FHash > _hash) return 1;
  const int order = _name.compare(_node.FName);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

TGIS_JSONObject* TGIS_JSONList::Add(const std::string& _key,
                                    std::unique_ptr<TGIS_JSONObject> _obj) {
  auto item = std::make_unique<TGIS_JSONItem>(_key, std::move(_obj));
  TGIS_JSONObject* stored = nullptr;
  // Counted ahead of the insertion; Insert takes it back when the name already exists.
  ++FCount;
  Insert(FRoot, item, stored);
  return stored;
}

namespace {

using ItemPtr = std::unique_ptr<TGIS_JSONItem>;

}  // namespace

// Descends to the name's place and rebalances on the way back up. The result tells the level above
// whether its own balance changes.
bool TGIS_JSONList::Insert(ItemPtr& _slot, ItemPtr& _item, TGIS_JSONObject*& _stored) {
  if (!_slot) {
    _slot = std::move(_item);
    _stored = _slot->FObj.get();
    return true;
  }
  const int side = Side(_item->FHash, _item->FName, *_slot);
  if (side == 0) {
    // The same name: the node keeps its place and takes the new value.
    _slot->FObj = std::move(_item->FObj);
    _stored = _slot->FObj.get();
    _item.reset();
    --FCount;
    return false;
  }
  ItemPtr& child = side < 0 ? _slot->FLt : _slot->FGt;
  if (!Insert(child, _item, _stored)) return false;
  _slot->FBf += side;
  // The new level filled the shallower side, so the height is unchanged and the ancestors keep
  // their balance.
  if (_slot->FBf == 0) return false;
  if (_slot->FBf == side) return true;

  // Two levels out of balance on the `side` side: rotate it back (standard AVL insertion).
  ItemPtr top = std::move(_slot);
  ItemPtr& heavy = side < 0 ? top->FLt : top->FGt;
  // Single rotation: adding "a", "b", "c" (hashes 97, 98, 99) leaves "a" at -2 and "b" at -1, so
  // "b" rises with "c" in FLt and "a" in FGt.
  if (heavy->FBf == side) {
    ItemPtr b = std::move(heavy);
    ItemPtr& inner = side < 0 ? b->FGt : b->FLt;
    heavy = std::move(inner);
    top->FBf = 0;
    b->FBf = 0;
    inner = std::move(top);
    _slot = std::move(b);
    return false;
  }
  // The heavy child leans the other way, so its inner child rises above both: adding "a", "c", "b"
  // puts "b" on top, with "c" in FLt and "a" in FGt.
  ItemPtr b = std::move(heavy);
  ItemPtr& bInner = side < 0 ? b->FGt : b->FLt;
  ItemPtr c = std::move(bInner);
  ItemPtr& cTowardsB = side < 0 ? c->FLt : c->FGt;
  ItemPtr& cTowardsTop = side < 0 ? c->FGt : c->FLt;
  bInner = std::move(cTowardsB);
  heavy = std::move(cTowardsTop);
  // One half of c goes to b, the other to top; whichever receives the shorter half ends up leaning
  // away from it. Both balances must be read from c before it is reset.
  top->FBf = c->FBf == side ? -side : 0;
  b->FBf = c->FBf == -side ? side : 0;
  c->FBf = 0;
  cTowardsB = std::move(b);
  cTowardsTop = std::move(top);
  _slot = std::move(c);
  // The subtree is back to its height before the insertion, so no ancestor needs adjusting.
  return false;
}

void TGIS_JSONList::Clear(bool _all) {
  // Each left child is rotated up until the node has none, then the node goes: no recursion and
  // no extra memory, whatever the tree's shape.
  ItemPtr p = std::move(FRoot);
  while (p) {
    if (p->FLt) {
      ItemPtr l = std::move(p->FLt);
      p->FLt = std::move(l->FGt);
      l->FGt = std::move(p);
      p = std::move(l);
      continue;
    }
    // Detached first, since freeing p would take its FGt subtree along.
    ItemPtr next = std::move(p->FGt);
    if (_all && p->FObj) p->FObj->ClearValue(true);
    p.reset();
    p = std::move(next);
  }
  FCount = 0;
}
