#pragma once

#include <cstdint>
#include <string>

#include "formats/vector/dwg/dwg_bits.h"

// One class of the drawing; object type 500 + i is entry i of the reader's list.
struct TDWG_Classes {
  std::uint32_t classNum = 0;
  std::uint32_t version = 0;  // the class's proxy flags
  std::string appName;
  std::string cppClassName;
  std::string dxfClassName;
  std::uint8_t isdummy = 0;  // the class was a zombie
  std::uint32_t itemClassId = 0;
};

// Reads one class entry at the cursor; 2004 entries carry five more numbers, which are dropped.
TDWG_Classes DwgReadClassEntry(TDWG_Bits& _bits);
