#pragma once

#include <QPainter>
#include <optional>

namespace platform::gdi {

// Raster-operation codes of pen mixes (1 black .. 16 white; 13 copies the pen).
enum Rop2 : int {
  kRop2Black = 1,
  kRop2NotMergePen = 2,
  kRop2MaskNotPen = 3,
  kRop2NotCopyPen = 4,
  kRop2MaskPenNot = 5,
  kRop2Not = 6,
  kRop2XorPen = 7,
  kRop2NotMaskPen = 8,
  kRop2MaskPen = 9,
  kRop2NotXorPen = 10,
  kRop2Nop = 11,
  kRop2MergeNotPen = 12,
  kRop2CopyPen = 13,
  kRop2MergePenNot = 14,
  kRop2MergePen = 15,
  kRop2White = 16
};

// The painter mode that performs the mix on image targets; nothing for kRop2Nop (nothing is
// drawn) and for unknown codes, which draw as copies.
std::optional<QPainter::CompositionMode> CompositionModeOfRop2(int rop2);

}  // namespace platform::gdi
