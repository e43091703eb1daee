#pragma once

#include <cstdint>
#include <optional>

#include "formats/vector/dgn/dgn_element_body.h"

class TGIS_Stream;

namespace dgn {

// One element of a version 7 design as its 4-byte header frames it.
struct ElementV7 {
  int Level = 0;
  int Type = 0;
  bool Complex = false;
  bool Deleted = false;
  // The word count claimed more than the file holds; the missing bytes read as zeros.
  bool CutShort = false;
  ElementBody Body;
};

enum class ReadV7 {
  Element,
  // The FF FF end marker.
  End,
  // The file ends without the end marker: it was cut short (between elements or inside a
  // header).
  Cut,
  // A body shorter than the fixed part of its type: the word count that frames the element is
  // wrong, so where the next element starts is not known.
  Broken,
};

// Reads the element at the stream's position into `_element`. A body cut short by the end of the
// file is filled with zeros and marked `CutShort`.
ReadV7 ReadElementV7(TGIS_Stream& _stream, ElementV7& _element);

// Where the geometry of an element ends in its body, for the types whose geometry has a fixed
// layout (lines, line strings, shapes, curves, ellipses and arcs, in 2D or 3D); none for other
// types, nor for a point list whose count reaches past its body (the count is at fault there).
std::optional<std::int32_t> GeometryEndV7(const ElementV7& _element, bool _3d);

// Where an element's attribute data start in its body, by its attribute index.
std::int32_t AttributesStartV7(const ElementV7& _element);

// True when the first 4 bytes of a file are those of a version 7 design or cell library.
bool IsDesignV7(const std::uint8_t (&_b)[4]);

}  // namespace dgn
