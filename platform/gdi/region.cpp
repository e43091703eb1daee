#include "platform/gdi/region.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>

namespace platform::gdi {

namespace {

// How far out an edge may lie and still be handed to the painter as it is: some thousand times
// the largest device, and a quarter of the int range.
constexpr std::int32_t kFarthestEdge = 1 << 29;

// The edge just past the last pixel, saturated at the top of the range.
std::int32_t EdgeAfter(int last) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{last} + 1, INT32_MAX));
}

}  // namespace

std::int32_t EdgeWithinReach(std::int32_t edge) {
  return std::clamp(edge, -kFarthestEdge, kFarthestEdge);
}

TRect TRectWithinReach(const TRect& rect) {
  return {EdgeWithinReach(rect.Left), EdgeWithinReach(rect.Top), EdgeWithinReach(rect.Right),
          EdgeWithinReach(rect.Bottom)};
}

QRect QRectFromTRect(const TRect& rect) {
  const TRect r = TRectWithinReach(rect);
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

QRectF QRectFFromTRect(const TRect& rect) {
  const double left = rect.Left;
  const double top = rect.Top;
  return QRectF(left, top, rect.Right - left, rect.Bottom - top);
}

TRect TRectFromQRect(const QRect& rect) {
  return {rect.left(), rect.top(), EdgeAfter(rect.right()), EdgeAfter(rect.bottom())};
}

Region::Region(const TRect& rect) : region_(QRectFromTRect(rect).normalized()) {}

Region Region::FromPath(const QPainterPath& source, int fill_mode) {
  QPainterPath path = source;
  path.setFillRule(fill_mode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  const QRect bounds = path.boundingRect().toAlignedRect();
  if (bounds.isEmpty()) return {};
  QImage mask(bounds.size(), QImage::Format_Grayscale8);
  if (mask.isNull()) return {};
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-bounds.left(), -bounds.top());
    painter.fillPath(path, Qt::white);
  }
  // Runs of set pixels, row by row, become the region's rectangles.
  QRegion region;
  for (int y = 0; y < mask.height(); ++y) {
    const uchar* row = mask.constScanLine(y);
    int x = 0;
    while (x < mask.width()) {
      while (x < mask.width() && row[x] == 0) ++x;
      const int start = x;
      while (x < mask.width() && row[x] != 0) ++x;
      if (x > start) region += QRect(bounds.left() + start, bounds.top() + y, x - start, 1);
    }
  }
  return Region(region);
}

TRect Region::Bounds() const {
  if (region_.isEmpty()) return {};
  return TRectFromQRect(region_.boundingRect());
}

RegionType Region::Type() const {
  if (region_.isEmpty()) return kNullRegion;
  return region_.rectCount() == 1 ? kSimpleRegion : kComplexRegion;
}

}  // namespace platform::gdi
