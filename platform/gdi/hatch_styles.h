#pragma once

#include <QBrush>
#include <cstdint>
#include <optional>

namespace platform::gdi {

// The platform's six hatch styles by index (0 horizontal, 1 vertical, 2 forward diagonal "\"
// falling to the right on screen, 3 backward diagonal "/", 4 cross, 5 diagonal cross) and Qt's
// brush patterns, which draw the same 8 x 8 cells: what a metafile reader reads and what a
// writer writes. An index past the six is horizontal; a pattern that is none of them has none.
Qt::BrushStyle QtHatchOf(std::uintptr_t index);
std::optional<std::int64_t> HatchIndexOf(Qt::BrushStyle style);

}  // namespace platform::gdi
