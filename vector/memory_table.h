#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/variant.h"
#include "vector/join_table.h"

namespace vector {

// A table of records held in memory, for joining to a vector layer (SetJoinDB or SetJoinADO).
// Records keep the order they were added in; nothing needs to be sorted. Locate seeks forward
// from the record the table stands on and wraps round to the first record, so keys asked for in
// the table's order cost one step each, and any other order still finds every key.
class MemoryTable : public JoinTable {
 public:
  explicit MemoryTable(std::vector<std::string> _fieldNames);

  // Appends a record; missing trailing values are Empty, surplus values are dropped.
  void AddRecord(std::vector<TGIS_Variant> _values);
  std::int32_t RecordCount() const { return static_cast<std::int32_t>(FRecords.size()); }

  std::int32_t FieldCount() const override;
  // Empty for a field number out of range.
  std::string FieldName(std::int32_t _field) const override;
  // Keys compare by value (5 equals 5.0 and "5"; texts exactly). False, with the position kept,
  // when no record has the key or the field is out of range.
  bool Locate(std::int32_t _field, const TGIS_Variant& _key, std::int32_t _sourceCodePage,
              std::int32_t _targetCodePage) override;
  // Empty for an empty table or a field out of range; before any Locate the table stands on
  // its first record.
  TGIS_Variant Value(std::int32_t _field) const override;

 private:
  bool KeyEquals(std::size_t _record, std::int32_t _field, const TGIS_Variant& _key,
                 std::int32_t _sourceCodePage, std::int32_t _targetCodePage) const;

  std::vector<std::string> FFieldNames;
  std::vector<std::vector<TGIS_Variant>> FRecords;
  std::size_t FCurrent = 0;
};

}  // namespace vector
