#pragma once

#include <cstdint>

#include "formats/vector/dgn/dgn_element_body.h"

class TGIS_Stream;

namespace dgn {

// One element of a version 7 design as its 4-byte header frames it.
struct ElementV7 {
  int Level = 0;
  int Type = 0;
  bool Complex = false;
  bool Deleted = false;
  ElementBody Body;
};

// Reads the element at the stream's position into `_element`; false at the end of the design
// (fewer than 4 bytes left, or the FF FF end marker). A body cut short by the end of the file is
// filled with zeros.
bool ReadElementV7(TGIS_Stream& _stream, ElementV7& _element);

// True when the first 4 bytes of a file are those of a version 7 design or cell library.
bool IsDesignV7(const std::uint8_t (&_b)[4]);

}  // namespace dgn
