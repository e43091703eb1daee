/*
 * Edits the zone texts, calling the owner once per edit, after the list holds its new contents.
 */
#include "styling/zone_list.h"

namespace styling {

void ZoneList::Add(const std::string& _zone) {
  items.push_back(_zone);
  onChange();
}

void ZoneList::Clear() {
  items.clear();
  onChange();
}

void ZoneList::Assign(const std::vector<std::string>& _zones) {
  items = _zones;
  onChange();
}

}  // namespace styling
