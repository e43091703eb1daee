#include "platform/gdi/region.h"

#include <QImage>
#include <QPainter>

namespace platform::gdi {

QRect QRectFromTRect(const TRect& rect) {
  return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

TRect TRectFromQRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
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
