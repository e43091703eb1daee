#include "vector/data_set_table.h"

#include "foundation/code_page.h"
#include "foundation/db_field.h"
#include "foundation/variant_convert.h"

namespace vector {

namespace {

bool IsIntegerKind(std::uint8_t _kind) { return _kind >= 3 && _kind <= 5; }

// How two keys sort as a database sorts them by default (SQLite's BINARY collation): Null
// first, then numbers by value, then texts by their bytes (code points in UTF-8, so letter case
// counts). Scanning and matching by this one rule finds every key the data set holds in that
// order; 0 only for keys that are the same.
int KeyOrder(const TGIS_Variant& _a, const TGIS_Variant& _b) {
  const auto rank = [](const TGIS_Variant& _v) {
    return _v.IsMissing() ? 0 : GisVarIsString(_v) ? 2 : 1;
  };
  int rankA = rank(_a);
  int rankB = rank(_b);
  // A text key sought in a column of numbers (or the other way round) compares as the number
  // it reads as.
  if (rankA + rankB == 3) {
    try {
      static_cast<void>(GisVarToDoubleOrZero(rankA == 2 ? _a : _b));
      rankA = rankB = 1;
    } catch (const std::exception&) {
      // A text that is no number sorts after every number.
    }
  }
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  if (rankA == 0) return 0;
  if (rankA == 2) {
    const int order = foundation::VarToText(_a).compare(foundation::VarToText(_b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  if (IsIntegerKind(GisVarKind(_a)) && IsIntegerKind(GisVarKind(_b))) {
    const std::int64_t a = GisVarToInt64(_a);
    const std::int64_t b = GisVarToInt64(_b);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  const double a = GisVarToDoubleOrZero(_a);
  const double b = GisVarToDoubleOrZero(_b);
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

std::int32_t DataSetTable::FieldCount() const {
  return FDataSet.Active() ? FDataSet.FieldCount() : 0;
}

std::string DataSetTable::FieldName(std::int32_t _field) const {
  if (_field < 0 || _field >= FieldCount()) return {};
  return FDataSet.Field(_field).FieldName();
}

TGIS_Variant DataSetTable::KeyValue(std::int32_t _field, std::int32_t _sourceCodePage,
                                    std::int32_t _targetCodePage) const {
  return GisDbFieldToVariant(FDataSet.Field(_field), _sourceCodePage, _targetCodePage);
}

bool DataSetTable::Locate(std::int32_t _field, const TGIS_Variant& _key,
                          std::int32_t _sourceCodePage, std::int32_t _targetCodePage) {
  // A closed data set is a table that failed: the layer turns the join off.
  if (!FDataSet.Active()) throw platform::EDataSetError("The joined data set is closed");
  if (_field < 0 || _field >= FieldCount() || _key.IsMissing()) return false;
  if (FRestart) {
    FRestart = false;
    // The data set may have been moved before the join began: it stays only where a forward
    // scan can still find the key.
    if (FDataSet.Eof() || KeyOrder(KeyValue(_field, _sourceCodePage, _targetCodePage), _key) > 0)
      Rewind();
  }
  if (!FLastKey.IsEmpty() && KeyOrder(FLastKey, _key) > 0) Rewind();
  int order = 1;
  for (; !FDataSet.Eof(); FDataSet.Next()) {
    order = KeyOrder(KeyValue(_field, _sourceCodePage, _targetCodePage), _key);
    if (order >= 0) break;
  }
  FLastKey = _key;
  return !FDataSet.Eof() && order == 0;
}

void DataSetTable::Rewind() {
  FDataSet.First();
  FLastKey = {};
}

TGIS_Variant DataSetTable::Value(std::int32_t _field) const {
  return JoinedValue(_field, GisSystemCodePage(), GisSystemCodePage());
}

TGIS_Variant DataSetTable::JoinedValue(std::int32_t _field, std::int32_t _sourceCodePage,
                                       std::int32_t _targetCodePage) const {
  if (_field < 0 || _field >= FieldCount() || FDataSet.Eof()) return {};
  return GisDbFieldToVariant(FDataSet.Field(_field), _sourceCodePage, _targetCodePage);
}

}  // namespace vector
