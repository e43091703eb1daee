#pragma once

// The lookup half of the coordinate-system registries' find-or-create: the candidate taken by
// code and name, and the scan for the first registered system that matches a definition.

#include <string_view>

#include "geodesy/cs_abstract.h"

namespace crs {

// A component code replaced by the code of the registered item that `_item` (its lookup) found,
// so an alternative code becomes its master's; a code that was not found stays.
inline int ResolvedCode(const TGIS_CSAbstract* _item, int _code) {
  return _item ? _item->EPSG() : _code;
}

// By code (when above 0); then, for a non-empty name, by the name in registry form, and when
// that finds nothing either by the name without `_prefix` (when it starts with it, letter case
// ignored) or by `_prefix` and the name. nullptr when nothing is found.
TGIS_CSAbstract* PrepareCandidate(TGIS_CSAbstractList& _list, int _epsg, std::string_view _wkt,
                                  std::string_view _prefix);

// The first item in list order that is no alternative name, is a T and matches.
template <class T, class Match>
T* FirstMatching(TGIS_CSAbstractList& _list, Match&& _match) {
  const int count = _list.Count();
  for (int i = 0; i < count; ++i) {
    TGIS_CSAbstract* item = _list.getWKTObject(i);
    if (!item || item->MasterEPSG() > 0) continue;
    if (auto* system = dynamic_cast<T*>(item); system && _match(*system)) return system;
  }
  return nullptr;
}

}  // namespace crs
