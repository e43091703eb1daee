#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/sql_item.h"
#include "vector/sql_like_pattern.h"

// The lists a compiled query keeps: its items in source order, the distinct field names it uses
// and its LIKE patterns.

// Items in source order, each with the 0-based byte offset in the text where it was read.
class T_CompiledList {
 public:
  void Add(const T_SqlItem& _item, std::size_t _offset);
  void AddOperator(T_SqlOperator _op, std::size_t _offset);
  const T_SqlItem& Last() const { return items.back(); }
  // Removes the last item, but never the first (the leading opBEG).
  void DeleteLast();
  void Clear();
  bool IsEmpty() const { return items.empty(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
  const T_SqlItem& Items(std::int32_t _index) const {
    return items[static_cast<std::size_t>(_index)];
  }
  std::size_t Offset(std::int32_t _index) const {
    return offsets[static_cast<std::size_t>(_index)];
  }

 private:
  std::vector<T_SqlItem> items;
  std::vector<std::size_t> offsets;
};

// The distinct field names of a query, compared without regard to case; each carries its current
// value (Value) and its bind index (Tag, -1 until bound).
class T_FieldList {
 public:
  // The index of the name, appended when it is new.
  std::int32_t Add(const std::string& _name);
  void Clear();
  std::int32_t Count() const { return static_cast<std::int32_t>(names.size()); }
  const std::string& Names(std::int32_t _index) const {
    return names[static_cast<std::size_t>(_index)];
  }
  T_SqlItem& Items(std::int32_t _index) { return items[static_cast<std::size_t>(_index)]; }
  const T_SqlItem& Items(std::int32_t _index) const {
    return items[static_cast<std::size_t>(_index)];
  }

 private:
  std::vector<std::string> names;
  std::vector<std::string> keys;  // upper-cased names
  std::vector<T_SqlItem> items;
};

class T_LikeList {
 public:
  // Compiles the pattern and returns its index.
  std::int32_t Add(std::string_view _pattern);
  void Clear() { patterns.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(patterns.size()); }
  const T_LikeParser& Items(std::int32_t _index) const {
    return *patterns[static_cast<std::size_t>(_index)];
  }

 private:
  std::vector<std::unique_ptr<T_LikeParser>> patterns;
};
