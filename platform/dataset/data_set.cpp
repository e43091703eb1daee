/*
 * Looks up a field by name, ignoring case; the first match in field order wins, and a missing
 * field gives null or an exception.
 */
#include "platform/dataset/data_set.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool SameFieldName(const std::string& _a, const std::string& _b) {
  return std::equal(_a.begin(), _a.end(), _b.begin(), _b.end(), [](char _x, char _y) {
    // Without the casts a negative char, such as a byte above 127, would be undefined behaviour in
    // tolower.
    return std::tolower(static_cast<unsigned char>(_x)) == std::tolower(static_cast<unsigned char>(_y));
  });
}

}  // namespace

const DataField* DataSet::FindField(const std::string& _name) const {
  for (std::int32_t i = 0; i < FieldCount(); ++i)
    if (SameFieldName(Field(i).FieldName(), _name)) return &Field(i);
  return nullptr;
}

const DataField& DataSet::FieldByName(const std::string& _name) const {
  if (const DataField* field = FindField(_name)) return *field;
  throw EDataSetError("Field '" + _name + "' not found");
}

}  // namespace platform
