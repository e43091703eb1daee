#include "styling/shared_sections.h"

#include <algorithm>

#include "styling/params_section_vector.h"

namespace styling {

namespace {

// Sections kept at most: a layer whose shapes all look different (texts rotated each its own
// way) would otherwise keep one entry per shape that no later shape ever takes.
constexpr std::size_t kMostKept = 1 << 16;

}  // namespace

void SharedSections::Share(std::shared_ptr<TGIS_ParamsSectionVector>& _section) {
  if (!_section || _section.use_count() != 1) return;
  const std::size_t hash = _section->ValuesHash();
  const auto [first, last] = FKept.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second->SameValues(*_section)) {
      _section = it->second;
      return;
    }
  }
  if (!_section->SameValues(*_section)) return;
  if (FKept.size() >= FSweepAt) Sweep();
  if (FKept.size() < kMostKept) {
    FKept.emplace(hash, _section);
  } else if (++FRefused == kMostKept) {
    // Full: look again for sections gone only after as many refusals, so that a full store
    // costs no sweep per shape.
    FRefused = 0;
    Sweep();
  }
}

void SharedSections::Sweep() {
  std::erase_if(FKept, [](const auto& _entry) { return _entry.second.use_count() == 1; });
  FSweepAt = std::max(kFirstSweep, 2 * FKept.size());
}

}  // namespace styling
