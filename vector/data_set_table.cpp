#include "vector/data_set_table.h"

#include <string>
#include <variant>

#include "foundation/code_page.h"
#include "foundation/db_field.h"

namespace vector {

std::int32_t DataSetTable::FieldCount() const {
  return FDataSet.Active() ? FDataSet.FieldCount() : 0;
}

std::string DataSetTable::FieldName(std::int32_t _field) const {
  if (_field < 0 || _field >= FieldCount()) return {};
  return FDataSet.Field(_field).FieldName();
}

bool DataSetTable::Locate(std::int32_t _field, const TGIS_Variant& _key,
                          std::int32_t _sourceCodePage, std::int32_t _targetCodePage) {
  // A closed data set is a table that failed: the layer turns the join off.
  if (!FDataSet.Active()) throw platform::EDataSetError("The joined data set is closed");
  if (_field < 0 || _field >= FieldCount()) return false;
  const platform::DataField& field = FDataSet.Field(_field);
  // 8-bit texts are read in the join code page, or the process's when no recoding is asked for
  // (as GisDbTextToVariant decodes them).
  const JoinKey key(_key, field.DataType(),
                    _sourceCodePage == _targetCodePage ? GisSystemCodePage() : _sourceCodePage);
  if (key.IsMissing()) return false;
  // One comparison, the column's order, decides where the key lies: whether the data set must
  // start again, where the scan stops, and whether it stops on the key.
  const auto order = [&] {
    const platform::DataValue value = field.Value();
    if (std::holds_alternative<platform::DataAnsiText>(value)) FEightBit = true;
    else if (std::holds_alternative<std::string>(value)) FEightBit = false;
    return key.Compare(value);
  };
  if (FRestart) {
    FRestart = false;
    // The data set may have been moved before the join began: it stays only where a forward
    // scan can still find the key.
    if (FDataSet.Eof() || order() > 0) Rewind();
  }
  if (FLastKey && key.Compare(FLastKey->AsValue(FEightBit)) > 0) Rewind();
  int found = 1;
  for (; !FDataSet.Eof(); FDataSet.Next()) {
    found = order();
    if (found >= 0) break;
  }
  FLastKey = key;
  return !FDataSet.Eof() && found == 0;
}

void DataSetTable::Rewind() {
  FDataSet.First();
  FLastKey.reset();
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
