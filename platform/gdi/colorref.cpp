/*
 * Makes a keyed copy by clearing pixels whose red, green and blue match the key, whatever their
 * alpha, to 0, which is transparent black.
 */
#include "platform/gdi/colorref.h"

namespace platform::gdi {

QImage WithColorKey(const QImage& image, std::uint32_t key_colorref) {
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = QColorFromColorref(key_colorref).rgb() & 0x00FFFFFF;
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) {
      if ((row[x] & 0x00FFFFFF) == key) row[x] = 0;
    }
  }
  return keyed;
}

}  // namespace platform::gdi
