/*
 * Fills the lists of a compiled query. Names and patterns are stored once in their own list, and
 * the index Add returns is what an item's Value refers to.
 */
#include "vector/sql_lists.h"

#include "foundation/text_case.h"

void T_CompiledList::Add(const T_SqlItem& _item, std::size_t _offset) {
  items.push_back(_item);
  offsets.push_back(_offset);
}

void T_CompiledList::AddOperator(T_SqlOperator _op, std::size_t _offset) {
  T_SqlItem item;
  item.ItemType = T_SqlItemType::itOperator;
  item.Value = static_cast<std::int32_t>(_op);
  Add(item, _offset);
}

void T_CompiledList::DeleteLast() {
  // Items and offsets shrink together, as they grow in Add, so one index serves both.
  if (items.size() < 2) return;
  items.pop_back();
  offsets.pop_back();
}

void T_CompiledList::Clear() {
  items.clear();
  offsets.clear();
}

std::int32_t T_FieldList::Add(const std::string& _name) {
  std::string key = foundation::UnicodeUpperCase(_name);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // "Name" followed by "NAME" yields index 0 both times, and Names(0) keeps the first spelling.
    if (keys[i] == key) return static_cast<std::int32_t>(i);
  }
  names.push_back(_name);
  keys.push_back(std::move(key));
  T_SqlItem item;
  item.ItemType = T_SqlItemType::itName;
  item.Value = GisNullVariant();
  items.push_back(std::move(item));
  return static_cast<std::int32_t>(names.size() - 1);
}

void T_FieldList::Clear() {
  names.clear();
  keys.clear();
  items.clear();
}

std::int32_t T_LikeList::Add(std::string_view _pattern) {
  auto parser = std::make_unique<T_LikeParser>();
  parser->Prepare(_pattern);
  patterns.push_back(std::move(parser));
  return static_cast<std::int32_t>(patterns.size() - 1);
}
