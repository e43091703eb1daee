/*
 * Keeps aliases as name=value lines and does each change, lookup and expansion while holding the
 * list's own lock. Add and Get both put the name in upper case first, so an alias added as "Data"
 * is found as "DATA".
 */
#include "foundation/alias_list.h"

#include <mutex>

#include "foundation/name_value_lines.h"
#include "foundation/template_expander.h"
#include "foundation/text_case.h"

void TGIS_AliasList::Add(std::string_view _alias, std::string_view _value) {
  if (_value.empty()) return;
  std::lock_guard guard(*this);
  foundation::SetValueOfName(oList, foundation::UnicodeUpperCase(_alias), _value);
}

std::string TGIS_AliasList::Get(std::string_view _alias) const {
  std::lock_guard guard(*this);
  return foundation::ValueOfName(oList, foundation::UnicodeUpperCase(_alias));
}

std::string TGIS_AliasList::Resolve(std::string_view _string) const {
  std::lock_guard guard(*this);
  return GisExpandTemplate(_string, &oList, nullptr, true);
}

void TGIS_AliasList::Clear() {
  std::lock_guard guard(*this);
  oList.clear();
}

TGIS_AliasList& GisAliasList() {
  thread_local TGIS_AliasList list;
  return list;
}
