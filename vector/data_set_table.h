#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dataset/data_set.h"
#include "vector/data_set_order.h"
#include "vector/join_table.h"

namespace vector {

// A data set joined to a vector layer (SetJoinDB): its fields read through GisDbFieldToVariant.
// Locate is a merge join: the data set is expected in the order a database sorts the key field
// by default (ORDER BY key, vector/data_set_order.h: Null, numbers, texts by their bytes, 8-bit
// texts by their stored bytes), and keys asked for in that order move forward through it, one
// step each, without going back to the first record; a key smaller than the last one sought
// starts again from the first record. The key is compared as the database compares it with
// the column (JoinKey): a text key in a column of numbers as its number, a number in a column
// of texts as its text, a key against 8-bit texts in the join code page. A data set in another
// order finds only the keys its forward scan reaches. No index is built, so a data set of any
// size joins in the memory of one record. The data set belongs to the caller and must be open.
class DataSetTable : public JoinTable {
 public:
  explicit DataSetTable(platform::DataSet& _dataSet) : FDataSet(_dataSet) {}

  std::int32_t FieldCount() const override;
  std::string FieldName(std::int32_t _field) const override;
  // False when no record has the key (or the key is Null or Empty); the data set then stands on
  // the first record past the key, where the next scan begins. Raises for a closed data set and
  // passes on what the data set raises (a lost connection): the layer's join turns off.
  bool Locate(std::int32_t _field, const TGIS_Variant& _key, std::int32_t _sourceCodePage,
              std::int32_t _targetCodePage) override;
  void Restart() override {
    FRestart = true;
    FLastKey.reset();
  }
  // Texts of 8-bit fields decoded in the process's code page.
  TGIS_Variant Value(std::int32_t _field) const override;
  TGIS_Variant JoinedValue(std::int32_t _field, std::int32_t _sourceCodePage,
                           std::int32_t _targetCodePage) const override;

 private:
  void Rewind();

  platform::DataSet& FDataSet;
  // The data set may stand anywhere when the join begins or the layer sets it again.
  bool FRestart = true;
  // The key sought last; none after a rewind.
  std::optional<JoinKey> FLastKey;
  // Whether the key column's texts came as 8-bit bytes, as the last text read did.
  bool FEightBit = false;
};

}  // namespace vector
