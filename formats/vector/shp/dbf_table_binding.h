#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/field_info.h"
#include "foundation/shared_types.h"

namespace shp {

// What a dBASE table needs of the vector layer it is bound to: the layer's field list, which
// reading the table's structure fills, and the layer's code page, which the table's
// language-driver byte sets and in which its texts are decoded. The vector layer implements it;
// FieldTable is a plain list of its own for readers that work without a layer.
class TableBinding {
 public:
  virtual ~TableBinding() = default;

  // 0 stands for the process's ANSI code page.
  virtual int CodePage() const = 0;
  virtual void SetCodePage(int _codePage) = 0;

  virtual void ClearFields() = 0;
  virtual int FieldCount() const = 0;
  // The field at _index (0 .. FieldCount() - 1).
  virtual TGIS_FieldInfo& Field(int _index) = 0;
  // The index of a field by its current name, without regard to case; -1 when absent.
  virtual int FindField(std::string_view _name) const = 0;
  // The index of a field by its stored name; -1 when absent.
  virtual int FindFieldInternal(std::string_view _name) const = 0;
  // Adds a stored field (saved, no binary width).
  virtual void AddFieldInternal(const std::string& _name, TGIS_FieldType _type, int _width,
                                int _decimal) = 0;
  // The table read a number too large for a double in the field _index of row _row, and gave
  // Null for it. A layer says so in its read warnings; a plain field list has no one to tell.
  virtual void NumberBeyondRange(int _index, std::int32_t _row) {
    static_cast<void>(_index);
    static_cast<void>(_row);
  }
};

}  // namespace shp
