#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>

namespace platform::gdi {

// Colours reach this layer as red + green * 256 + blue * 65536, already resolved from system
// colours by the caller.
inline QColor QColorFromColorref(std::uint32_t colorref) {
  return QColor(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                static_cast<int>((colorref >> 16) & 0xFF));
}

inline std::uint32_t ColorrefFromQRgb(QRgb rgb) {
  return static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
         (static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

// The same with an opacity: 255 opaque down to 0 invisible.
inline QColor QColorFromColorref(std::uint32_t colorref, std::uint8_t alpha) {
  QColor color = QColorFromColorref(colorref);
  color.setAlpha(alpha);
  return color;
}

// A 32-bit ARGB copy of `image` in which every pixel of the key colour is fully transparent.
QImage WithColorKey(const QImage& image, std::uint32_t key_colorref);

}  // namespace platform::gdi
