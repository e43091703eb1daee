/*
 * Serves joins from records held in vectors by moving one current position. AddRecord fits a
 * record to the field names, Locate moves the position to a record whose field equals the key, and
 * Value reads a field of the current record, so after a failed Locate it still reads the earlier
 * one.
 */
#include "vector/memory_table.h"

#include <exception>
#include <utility>

#include "foundation/db_field.h"
#include "foundation/variant_convert.h"

namespace vector {

MemoryTable::MemoryTable(std::vector<std::string> _fieldNames)
    : FFieldNames(std::move(_fieldNames)) {}

void MemoryTable::AddRecord(std::vector<TGIS_Variant> _values) {
  // With exactly one value per field in every record, Locate and Value need to check the field
  // number only against FieldCount.
  _values.resize(FFieldNames.size());
  FRecords.push_back(std::move(_values));
}

std::int32_t MemoryTable::FieldCount() const {
  return static_cast<std::int32_t>(FFieldNames.size());
}

std::string MemoryTable::FieldName(std::int32_t _field) const {
  if (_field < 0 || _field >= FieldCount()) return {};
  return FFieldNames[static_cast<std::size_t>(_field)];
}

bool MemoryTable::KeyEquals(std::size_t _record, std::int32_t _field, const TGIS_Variant& _key,
                            std::int32_t _sourceCodePage, std::int32_t _targetCodePage) const {
  try {
    TGIS_Variant value = FRecords[_record][static_cast<std::size_t>(_field)];
    // Text held as bytes is converted in a local copy; the stored record keeps its bytes for other
    // code pages.
    if (const TGIS_AnsiText* text = value.Get<TGIS_AnsiText>())
      value = GisDbTextToVariant(text->Bytes, _sourceCodePage, _targetCodePage);
    return GisVarEquals(value, _key);
  } catch (const std::exception&) {
    // A value that cannot be compared with the key is not the key.
    return false;
  }
}

bool MemoryTable::Locate(std::int32_t _field, const TGIS_Variant& _key,
                         std::int32_t _sourceCodePage, std::int32_t _targetCodePage) {
  if (_field < 0 || _field >= FieldCount() || FRecords.empty()) return false;
  const std::size_t count = FRecords.size();
  for (std::size_t step = 0; step < count; ++step) {
    // With 5 records and FCurrent 3 the records are tried in the order 3, 4, 0, 1, 2.
    const std::size_t record = (FCurrent + step) % count;
    if (!KeyEquals(record, _field, _key, _sourceCodePage, _targetCodePage)) continue;
    FCurrent = record;
    return true;
  }
  return false;
}

TGIS_Variant MemoryTable::Value(std::int32_t _field) const {
  if (_field < 0 || _field >= FieldCount() || FCurrent >= FRecords.size()) return {};
  return FRecords[FCurrent][static_cast<std::size_t>(_field)];
}

}  // namespace vector
