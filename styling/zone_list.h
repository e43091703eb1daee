#pragma once

#include <functional>
#include <string>
#include <vector>

namespace styling {

// A list of value-zone texts that the raster layer interprets; every change is reported to the
// owner.
class ZoneList {
 public:
  explicit ZoneList(std::function<void()> _onChange) : onChange(std::move(_onChange)) {}

  ZoneList(const ZoneList&) = delete;
  ZoneList& operator=(const ZoneList&) = delete;

  const std::vector<std::string>& Strings() const { return items; }
  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  void Add(const std::string& _zone);
  void Clear();
  // Takes the entries of `_zones`.
  void Assign(const std::vector<std::string>& _zones);

 private:
  std::vector<std::string> items;
  std::function<void()> onChange;
};

}  // namespace styling
