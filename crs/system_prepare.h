#pragma once

// The component codes of the coordinate-system registries' find-or-create.

#include "geodesy/cs_abstract.h"

namespace crs {

// A component code replaced by the code of the registered item that `_item` (its lookup) found,
// so an alternative code becomes its master's; a code that was not found stays.
inline int ResolvedCode(const TGIS_CSAbstract* _item, int _code) {
  return _item ? _item->EPSG() : _code;
}

}  // namespace crs
