#include "vector/data_set_table.h"

#include "foundation/code_page.h"
#include "foundation/db_field.h"
#include "foundation/variant_convert.h"
#include "vector/sql_operations.h"

namespace vector {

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
    if (FDataSet.Eof() || !Compare(T_SqlOperator::opLE, KeyValue(_field, _sourceCodePage, _targetCodePage), _key)) Rewind();
  }
  if (!FLastKey.IsEmpty() && Compare(T_SqlOperator::opGT, FLastKey, _key)) Rewind();
  TGIS_Variant current;
  for (; !FDataSet.Eof(); FDataSet.Next()) {
    current = KeyValue(_field, _sourceCodePage, _targetCodePage);
    if (Compare(T_SqlOperator::opGE, current, _key)) break;
  }
  FLastKey = _key;
  return !FDataSet.Eof() && GisVarEquals(current, _key);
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
