#pragma once

#include <memory>
#include <vector>

#include "formats/vector/shp/dbf_table_binding.h"

namespace shp {

// A table binding that only holds the fields and the code page: for reading a table without a
// layer (tools, tests).
class FieldTable : public TableBinding {
 public:
  int CodePage() const override { return FCodePage; }
  void SetCodePage(int _codePage) override { FCodePage = _codePage; }

  void ClearFields() override { FFields.clear(); }
  int FieldCount() const override { return static_cast<int>(FFields.size()); }
  TGIS_FieldInfo& Field(int _index) override { return *FFields.at(_index); }
  int FindField(std::string_view _name) const override;
  int FindFieldInternal(std::string_view _name) const override;
  void AddFieldInternal(const std::string& _name, TGIS_FieldType _type, int _width,
                        int _decimal) override;

 private:
  int FCodePage = 0;
  std::vector<std::unique_ptr<TGIS_FieldInfo>> FFields;
};

}  // namespace shp
