/*
 * Maps pen mix codes to the painter modes that compute the same bitwise function of source and
 * destination.
 */
#include "platform/gdi/raster_op.h"

namespace platform::gdi {

std::optional<QPainter::CompositionMode> CompositionModeOfRop2(int rop2) {
  switch (rop2) {
    case kRop2Black:
      return QPainter::RasterOp_ClearDestination;
    case kRop2NotMergePen:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    // This case inverts the source and kRop2MaskPenNot the destination: source 0xF0 over
    // destination 0xCC gives 0x0C here and 0x30 there.
    case kRop2MaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case kRop2NotCopyPen:
      return QPainter::RasterOp_NotSource;
    case kRop2MaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case kRop2Not:
      return QPainter::RasterOp_NotDestination;
    case kRop2XorPen:
      return QPainter::RasterOp_SourceXorDestination;
    case kRop2NotMaskPen:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case kRop2MaskPen:
      return QPainter::RasterOp_SourceAndDestination;
    case kRop2NotXorPen:
      return QPainter::RasterOp_NotSourceXorDestination;
    case kRop2Nop:
      // An empty answer means that drawing must be skipped, not that the default mode applies.
      return std::nullopt;
    case kRop2MergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    case kRop2MergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case kRop2MergePen:
      return QPainter::RasterOp_SourceOrDestination;
    case kRop2White:
      return QPainter::RasterOp_SetDestination;
    default:
      // kRop2CopyPen arrives here too. Source-over honours alpha, so a translucent colour blends
      // with the pixels beneath.
      return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace platform::gdi
