#pragma once

#include <cstdint>

#include "foundation/variant.h"

// The items a compiled attribute query is made of, in the order the text names them.

enum class T_SqlItemType : std::uint8_t {
  itUnknown = 0,
  itName = 1,      // a field reference: Value holds its index in the field list
  itValue = 2,     // a constant
  itNumber = 3,    // never produced
  itLike = 4,      // a prepared LIKE pattern: Value holds its index in the pattern list
  itOperator = 5,  // Value holds the T_SqlOperator code
};

enum class T_SqlOperator : std::uint8_t {
  opUNKNOWN = 0,
  opBEG = 1,
  opEND = 2,
  opCLS = 3,
  opOPN = 4,
  opBETWEEN = 5,
  opAND = 6,
  opOR = 7,
  opNOT = 8,
  opEQ = 9,
  opNE = 10,
  opLT = 11,
  opLE = 12,
  opGT = 13,
  opGE = 14,
  opLIKE = 15,
  opUADD = 16,
  opUSUB = 17,
  opADD = 18,
  opSUB = 19,
  opMUL = 20,
  opDIV = 21,
  opMOD = 22,
  opIN = 23,
  opISTmp = 24,
  opISNULL = 25,
  opISNOTNULL = 26,
};

struct T_SqlItem {
  T_SqlItemType ItemType = T_SqlItemType::itUnknown;
  TGIS_Variant Value;
  // In the field list's own items: the field's bind index, -1 until bound.
  std::int32_t Tag = -1;

  bool IsOperator(T_SqlOperator op) const {
    const auto* code = Value.Get<std::int32_t>();
    return ItemType == T_SqlItemType::itOperator && code && *code == static_cast<std::int32_t>(op);
  }
  T_SqlOperator Operator() const {
    const auto* code = Value.Get<std::int32_t>();
    return code ? static_cast<T_SqlOperator>(*code) : T_SqlOperator::opUNKNOWN;
  }
  std::int32_t Index() const {
    const auto* index = Value.Get<std::int32_t>();
    return index ? *index : -1;
  }
};
