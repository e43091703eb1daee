#pragma once

#include <cstdint>
#include <string>

#include "foundation/variant.h"

namespace vector {

// A table joined to a vector layer's shapes: the layer binds query names to its fields and reads
// the field values of the record whose key field equals a shape's key value. The table belongs
// to the caller.
class JoinTable {
 public:
  virtual ~JoinTable() = default;

  virtual std::int32_t FieldCount() const = 0;
  virtual std::string FieldName(std::int32_t _field) const = 0;
  // Stands on a record whose field _field, read as JoinedValue reads it with the same code
  // pages, equals _key; false when there is none. A table may seek from the record it stands on,
  // so keys asked for in the table's order are cheap.
  virtual bool Locate(std::int32_t _field, const TGIS_Variant& _key, std::int32_t _sourceCodePage,
                      std::int32_t _targetCodePage) = 0;
  // The layer's word that the table's position may be stale (the table was set again, or the
  // key fields or code pages changed): the next Locate checks where it stands before it seeks.
  virtual void Restart() {}
  // The value of a field of the record the table stands on.
  virtual TGIS_Variant Value(std::int32_t _field) const = 0;
  // The value as a joined field shows it: an 8-bit text decoded from _sourceCodePage (the
  // layer's JoinCodePage) and right-trimmed (GisDbTextToVariant), anything else as Value gives it.
  virtual TGIS_Variant JoinedValue(std::int32_t _field, std::int32_t _sourceCodePage,
                                   std::int32_t _targetCodePage) const;
};

}  // namespace vector
