#include "viewer/bitmap_pixels.h"

#include <QImage>
#include <cstring>

namespace viewer {

void CopyBitmapPixels(const TBitmap& _bitmap, TGIS_PixelBuffer& _pixels) {
  const QImage& image = *_bitmap.Pixels();
  if (_pixels.Width() != image.width() || _pixels.Height() != image.height())
    _pixels = TGIS_PixelBuffer(image.width(), image.height());
  // The cache keeps 24-bit pictures in this very layout; others are converted first.
  const QImage converted =
      image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
  const size_t bytes = static_cast<size_t>(image.width()) * 3;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(_pixels.Row(y), converted.constScanLine(y), bytes);
}

}  // namespace viewer
