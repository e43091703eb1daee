/*
 * Converts between hatch indices and Qt brush patterns through one table, where an entry's
 * position is its index, so both directions agree.
 */
#include "platform/gdi/hatch_styles.h"

#include <algorithm>
#include <array>

namespace platform::gdi {

namespace {

constexpr std::array<Qt::BrushStyle, 6> kHatches{Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};

}  // namespace

Qt::BrushStyle QtHatchOf(std::uintptr_t index) {
  // The index is unsigned, so one comparison covers the whole range.
  return index < kHatches.size() ? kHatches[index] : Qt::HorPattern;
}

// Qt::CrossPattern, for example, gives 4.
std::optional<std::int64_t> HatchIndexOf(Qt::BrushStyle style) {
  const auto found = std::find(kHatches.begin(), kHatches.end(), style);
  if (found == kHatches.end()) return std::nullopt;
  return found - kHatches.begin();
}

}  // namespace platform::gdi
