#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/point.h"
#include "foundation/variant.h"

namespace foundation {

// The error of an index outside a list: std::out_of_range.
[[noreturn]] void RaiseListIndexError(int32_t _index);

// A list of values copied in and out: callers never hold a reference to an entry. Indexes outside
// the list raise std::out_of_range.
template <typename T>
class ValueList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Appends a copy of the value; returns its index.
  int32_t Add(const T& _val) {
    FItems.push_back(_val);
    return Count() - 1;
  }
  // Puts the value at `_index` (0 .. Count).
  void Insert(int32_t _index, const T& _val) {
    if (_index < 0 || _index > Count()) RaiseListIndexError(_index);
    FItems.insert(FItems.begin() + _index, _val);
  }
  T getItem(int32_t _index) const { return FItems[Checked(_index)]; }
  void setItem(int32_t _index, const T& _val) { FItems[Checked(_index)] = _val; }
  void Delete(int32_t _index) {
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Checked(_index)));
  }
  void Clear() { FItems.clear(); }

 protected:
  std::vector<T> FItems;

 private:
  size_t Checked(int32_t _index) const {
    if (_index < 0 || _index >= Count()) RaiseListIndexError(_index);
    return static_cast<size_t>(_index);
  }
};

}  // namespace foundation

class TGIS_PointList : public foundation::ValueList<TGIS_Point> {};

class TGIS_Point3DList : public foundation::ValueList<TGIS_Point3D> {};

class TGIS_VariantList : public foundation::ValueList<TGIS_Variant> {
 public:
  // Orders the values, keeping equal ones in their order: Empty and Null first, then numbers
  // (integers, floating point, currency, dates, Booleans) by value, then texts by their characters,
  // then every other value. Grouping by kind keeps the order consistent for mixed lists.
  void Sort();
};

// Attribute values keyed by field number (a shape's changed values). The list stays in ascending
// order of field number as long as it is changed only through setItem; lookups search it as
// sorted.
class TGIS_FieldList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Appends without regard to order; returns the index.
  int32_t Add(int32_t _field, const TGIS_Variant& _val);
  // Puts an entry at `_index` (0 .. Count); std::out_of_range outside.
  void Insert(int32_t _index, int32_t _field, const TGIS_Variant& _val);
  // The value stored for the field number; Empty when there is none.
  TGIS_Variant getItem(int32_t _field) const;
  // Replaces the value of a present field number (an Empty value too); otherwise inserts the entry
  // at its sorted place unless the value is Empty.
  void setItem(int32_t _field, const TGIS_Variant& _val);
  bool Exists(int32_t _field) const;
  // Clears `_list` and appends every entry in order.
  void CopyTo(TGIS_FieldList& _list) const;
  // Orders the entries by field number, equal numbers keeping their order.
  void Sort();
  void Delete(int32_t _index);
  void Clear() { FItems.clear(); }

 private:
  using Entry = std::pair<int32_t, TGIS_Variant>;
  // The first entry whose field number is not below `_field`.
  std::vector<Entry>::const_iterator Place(int32_t _field) const;

  std::vector<Entry> FItems;
};
