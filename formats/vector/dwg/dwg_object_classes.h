#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/vector/dwg/dwg_classes.h"
#include "formats/vector/dwg/dwg_object.h"

// The object for a type code as read from the object map: the class the code selects, created
// with its supertype and with `typeId` set. Codes of 500 and above name an entry of the drawing's
// classes (code - 500), whose DXF class name decides; a class this reader does not know (or
// does not read in drawings of that release, `_release` as the drawing names it), or a code
// outside the list, gives a plain object of type 500. Any other unknown code gives a plain object
// of that type.
std::unique_ptr<TDWG_Object> DwgCreateObject(std::uint32_t _type,
                                             const std::vector<TDWG_Classes>& _classes,
                                             std::uint32_t _release);
