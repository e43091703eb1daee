/*
 * Builds the Qt brush behind each kind of brush and records the outcome. Refused input records
 * InvalidParameter and leaves nativeBrush empty, so Native returns nullptr.
 */
#include "drawing/gdiplus_brush.h"

#include "drawing/gdiplus_conversions.h"
#include "drawing/gdiplus_hatch_patterns.h"
#include "drawing/gdiplus_image.h"
#include "platform/gdi/hatch_styles.h"

TGIS_GdipSolidBrush::TGIS_GdipSolidBrush(TColor _color, std::uint8_t _alpha) {
  QColor color = GisGdipQColor(GisGdipArgb(_color));
  // GisGdipArgb yields an opaque colour, so the alpha has to be set after the conversion.
  color.setAlpha(_alpha);
  nativeBrush = QBrush(color);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipHatchBrush::TGIS_GdipHatchBrush(TGIS_GdipHatchStyle _hatchStyle, TColor _foreColor,
                                         TColor, std::uint8_t _alpha) {
  // Checked first because the style later serves as an index into the cell table.
  if (_hatchStyle < 0 || _hatchStyle >= gisGdipHatchStyleTotal) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  QColor fore = GisGdipQColor(GisGdipArgb(_foreColor));
  fore.setAlpha(_alpha);
  // The platform's own six are Qt's patterns of the same cells, which a recording keeps as
  // hatches when it is saved as a metafile.
  if (_hatchStyle <= gisGdipHatchStyleDiagonalCross) {
    nativeBrush = QBrush(fore, platform::gdi::QtHatchOf(static_cast<std::uintptr_t>(_hatchStyle)));
    Record(TGIS_GdipStatus::Ok);
    return;
  }
  QImage cell(8, 8, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  const TGIS_GdipHatchCell& rows = GisGdipHatchCells[_hatchStyle];
  // The highest bit of a row byte is the leftmost pixel: 0x81 would paint x = 0 and x = 7. Pixels
  // of clear bits stay transparent.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (rows[y] & (0x80 >> x)) cell.setPixelColor(x, y, fore);
  nativeBrush = QBrush(cell);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipTextureBrush::TGIS_GdipTextureBrush(const TGIS_GdipImage* _image) {
  // A missing image and one without pixels are refused alike.
  const QImage* pixels = _image ? _image->Pixels() : nullptr;
  if (pixels == nullptr || pixels->isNull()) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  nativeBrush = QBrush(*pixels);
  Record(TGIS_GdipStatus::Ok);
}
