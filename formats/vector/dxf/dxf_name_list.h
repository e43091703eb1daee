#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dxf {

// Orders names without regard to ASCII letter case.
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view _a, std::string_view _b) const;
};

// Names each carrying an integer, sorted and looked up without regard to letter case; adding a
// name that is present changes nothing (the first entry of a name wins).
class NameList {
 public:
  using Map = std::map<std::string, int, CaseInsensitiveLess>;

  void Add(const std::string& _name, int _value) { entries.emplace(_name, _value); }
  // Sets the value of the entry, adding it when missing.
  void Set(const std::string& _name, int _value) { entries[_name] = _value; }
  std::optional<int> Find(std::string_view _name) const {
    const auto it = entries.find(_name);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool Empty() const { return entries.empty(); }
  std::size_t Count() const { return entries.size(); }
  void Clear() { entries.clear(); }
  const Map& Entries() const { return entries; }

 private:
  Map entries;
};

}  // namespace dxf
