#include "foundation/value_lists.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "foundation/variant_convert.h"

namespace foundation {

void RaiseListIndexError(int32_t _index) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(_index) + ")");
}

}  // namespace foundation

namespace {

// The room a field list takes at its first value.
constexpr std::size_t kFirstCapacity = 4;

// Sort groups of values: a value compares with another only within its group.
enum class SortGroup { Missing, Number, Text, Other };

SortGroup GroupOf(const TGIS_Variant& v) {
  switch (v.Type()) {
    case TGIS_VarType::Empty:
    case TGIS_VarType::Null:
      return SortGroup::Missing;
    case TGIS_VarType::AnsiString:
    case TGIS_VarType::UnicodeString:
      return SortGroup::Text;
    case TGIS_VarType::ByteArray:
      return SortGroup::Other;
    default:
      return SortGroup::Number;
  }
}

// NaN sorts after every number so that the order stays strict.
bool NumberLess(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
  return a < b;
}

// The value on one scale for all numbers. A long double holds every 64-bit integer and every
// double exactly, so whole numbers above 2^53 keep their order and the order stays one order.
long double NumberKey(const TGIS_Variant& v) {
  return std::visit(
      [&](const auto& x) -> long double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
          return static_cast<long double>(x);
        else
          return foundation::VarToDouble(v);
      },
      v.Value());
}

bool VariantLess(const TGIS_Variant& a, const TGIS_Variant& b) {
  const SortGroup ga = GroupOf(a), gb = GroupOf(b);
  if (ga != gb) return ga < gb;
  switch (ga) {
    case SortGroup::Number:
      return NumberLess(NumberKey(a), NumberKey(b));
    case SortGroup::Text:
      return foundation::VarToText(a) < foundation::VarToText(b);
    default:
      return false;
  }
}

}  // namespace

void TGIS_VariantList::Sort() { std::stable_sort(FItems.begin(), FItems.end(), VariantLess); }

int32_t TGIS_FieldList::Add(int32_t _field, const TGIS_Variant& _val) {
  FItems.emplace_back(_field, _val);
  return Count() - 1;
}

void TGIS_FieldList::Insert(int32_t _index, int32_t _field, const TGIS_Variant& _val) {
  if (_index < 0 || _index > Count()) foundation::RaiseListIndexError(_index);
  FItems.insert(FItems.begin() + _index, Entry(_field, _val));
}

std::vector<TGIS_FieldList::Entry>::const_iterator TGIS_FieldList::Place(int32_t _field) const {
  return std::lower_bound(FItems.begin(), FItems.end(), _field,
                          [](const Entry& e, int32_t field) { return e.first < field; });
}

TGIS_Variant TGIS_FieldList::getItem(int32_t _field) const {
  const auto it = Place(_field);
  return it != FItems.end() && it->first == _field ? it->second : TGIS_Variant();
}

void TGIS_FieldList::setItem(int32_t _field, const TGIS_Variant& _val) {
  const auto it = Place(_field);
  const auto index = it - FItems.cbegin();
  if (it != FItems.end() && it->first == _field)
    FItems[static_cast<size_t>(index)].second = _val;
  else if (!_val.IsEmpty()) {
    // A shape's changed values usually number a few, and a layer holds millions of shapes: room
    // for four at first spares the steps of one and two, and growing by half wastes less than
    // doubling.
    if (FItems.size() == FItems.capacity())
      FItems.reserve(FItems.empty() ? kFirstCapacity : FItems.size() + FItems.size() / 2);
    FItems.insert(FItems.begin() + index, Entry(_field, _val));
  }
}

bool TGIS_FieldList::Exists(int32_t _field) const {
  const auto it = Place(_field);
  return it != FItems.end() && it->first == _field;
}

void TGIS_FieldList::CopyTo(TGIS_FieldList& _list) const {
  if (&_list == this) return;
  _list.FItems = FItems;
}

void TGIS_FieldList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
}

void TGIS_FieldList::Delete(int32_t _index) {
  if (_index < 0 || _index >= Count()) foundation::RaiseListIndexError(_index);
  FItems.erase(FItems.begin() + _index);
}
