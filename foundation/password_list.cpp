#include "foundation/password_list.h"

#include <mutex>

#include "foundation/text_case.h"

namespace {

std::string EntryName(std::string_view _name, std::string_view _key) {
  std::string name(_name);
  name += '.';
  name += _key;
  return foundation::UnicodeUpperCase(name);
}

}  // namespace

void TGIS_PasswordList::Add(std::string_view _name, std::string_view _key,
                            std::string_view _value) {
  if (_value.empty()) return;
  const std::lock_guard lock(*this);
  oList[EntryName(_name, _key)] = std::string(_value);
}

std::string TGIS_PasswordList::Get(std::string_view _name, std::string_view _key) const {
  const std::lock_guard lock(*this);
  const auto it = oList.find(EntryName(_name, _key));
  return it == oList.end() ? std::string() : it->second;
}

bool TGIS_PasswordList::Check(std::string_view _name, std::string_view _key,
                              std::string_view _value) const {
  const std::lock_guard lock(*this);
  const auto it = oList.find(EntryName(_name, _key));
  return it == oList.end() ? _value.empty() : it->second == _value;
}

void TGIS_PasswordList::Merge(const TGIS_PasswordList* _lst) {
  if (!_lst || _lst == this) return;
  // The source is copied under its own lock and released before this list is locked, so two
  // lists merging into each other at once cannot deadlock and no entry is read while written.
  std::map<std::string, std::string> entries;
  {
    const std::lock_guard lock(*_lst);
    entries = _lst->oList;
  }
  const std::lock_guard lock(*this);
  for (auto& [name, value] : entries) oList[name] = std::move(value);
}

void TGIS_PasswordList::Clear() {
  const std::lock_guard lock(*this);
  oList.clear();
}

TGIS_PasswordList& GisPasswordList() {
  static TGIS_PasswordList list;
  return list;
}

TGIS_PasswordList& GisPasswordListAux() {
  static TGIS_PasswordList list;
  return list;
}
