#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dataset/data_set.h"

namespace platform {

// What a column's declared SQL type says of its values: "CHAR(12)" is fixed text of width 12,
// "NUMERIC(6,2)" a decimal of 6 digits with 2 after the point, "DATE" a date. Engines that keep
// any value in any column (SQLite) report only what each value holds, so the declaration is
// what tells a date stored as text or a decimal stored as a whole number for what they are.
struct SqlDeclaredType {
  DataFieldType Type = DataFieldType::Unknown;  // Unknown: the declaration says nothing known
  std::int32_t Size = 0;                        // the width of a text, the digits of a decimal
  std::int32_t Scale = 0;                       // digits after the point of a decimal
};

SqlDeclaredType SqlDeclaredTypeOf(std::string_view _declaration);

}  // namespace platform
