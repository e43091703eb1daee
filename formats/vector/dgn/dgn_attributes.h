#pragma once

#include <cstdint>
#include <vector>

#include "formats/vector/dgn/dgn_element_body.h"

// The display header and the attribute linkages of a version 7 element.
namespace dgn {

// At most this many linkages of one element are kept; more are passed over.
inline constexpr std::size_t kMaxLinkages = 256;

// The display header that graphic elements carry at the start of their body. An element
// without one (a short body, or any element of a cell library) leaves the values of the last
// element that had one.
struct DisplayHeader {
  int GraphicGroup = 0;
  int Properties = 0;
  int Class = 0;
  bool Invisible = false;
  int Style = 0;
  int Weight = 0;
  // The stored colour + 1: 1..256.
  int Color = 0;
};

// A database or user data linkage: the entity number and the row link (MSLINK).
struct Linkage {
  std::int32_t Entity = 0;
  std::int64_t MsLink = 0;
};

struct ElementLinkages {
  std::vector<Linkage> Items;
  // The colour byte of a fill linkage; 0 when the element has none.
  int FillColor = 0;
  // The element says it has linkages, but its attribute index points past its body.
  bool StartPastEnd = false;
};

// Reads the display header (when the body holds one and `_cellLibrary` is false) into
// `_display`, and the element's linkages, scanning no further than the body.
ElementLinkages ReadAttributes(ElementBody& _body, bool _cellLibrary, DisplayHeader& _display);

}  // namespace dgn
