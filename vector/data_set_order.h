#pragma once

#include "foundation/variant.h"
#include "platform/dataset/data_set.h"

namespace vector {

// How a database sorts a column's values by default (SQLite's ORDER BY with its BINARY
// collation): Null first, then numbers by value, then texts by their bytes (code points in
// UTF-8, letter case counting), then bytes the driver could not decode (8-bit texts and binary
// values) by the bytes as stored, an 8-bit text's trailing blanks aside (the padding of a
// fixed-width column, which SQL's comparison of such texts passes over; SQLite counts them).
// Negative when `_a` sorts before `_b`, 0 for values the database holds equal.
int DataSetOrder(const platform::DataValue& _a, const platform::DataValue& _b);

// A layer's key as the database compares it with a joined column's values, so that a merge join
// scans, matches and decides to start again by the column's own order (DataSetOrder): in a
// column of numbers a text that reads as a number is that number (SQLite's affinities), in a
// column of texts a number is its digits (the text a column of numbers written as text holds;
// another spelling of the number, "012", sorts elsewhere and is not found), and against bytes
// stored in a code page (an 8-bit text column) the key's text is encoded in that code page.
class JoinKey {
 public:
  // `_codePage`: the code page of the column's 8-bit texts.
  JoinKey(const TGIS_Variant& _key, platform::DataFieldType _column, int _codePage);

  // Null and Empty keys are never found.
  bool IsMissing() const { return FValue.index() == 0; }
  // Negative when a record holding `_value` sorts before the key, 0 when it holds the key,
  // positive when it sorts after it.
  int Compare(const platform::DataValue& _value) const;
  // The key as the column holds values: its code page's bytes where the column holds 8-bit
  // texts (`_eightBit`), so that two keys compare by the order their records have.
  platform::DataValue AsValue(bool _eightBit) const;

 private:
  // A number, a UTF-8 text, or nothing.
  platform::DataValue FValue;
  // The text in the code page, and whether the code page holds every one of its characters: a
  // key it cannot hold is in no 8-bit record.
  std::string FBytes;
  bool FEncodable = true;
};

}  // namespace vector
