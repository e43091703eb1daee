#include "drawing/gdiplus_brush.h"

#include "drawing/gdiplus_conversions.h"
#include "drawing/gdiplus_hatch_patterns.h"
#include "drawing/gdiplus_image.h"

TGIS_GdipSolidBrush::TGIS_GdipSolidBrush(TColor _color) {
  nativeBrush = QBrush(GisGdipQColor(GisGdipArgb(_color)));
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipHatchBrush::TGIS_GdipHatchBrush(TGIS_GdipHatchStyle _hatchStyle, TColor _foreColor,
                                         TColor) {
  if (_hatchStyle < 0 || _hatchStyle >= gisGdipHatchStyleTotal) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  QImage cell(8, 8, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  const QColor fore = GisGdipQColor(GisGdipArgb(_foreColor));
  const TGIS_GdipHatchCell& rows = GisGdipHatchCells[_hatchStyle];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (rows[y] & (0x80 >> x)) cell.setPixelColor(x, y, fore);
  nativeBrush = QBrush(cell);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipTextureBrush::TGIS_GdipTextureBrush(const TGIS_GdipImage* _image) {
  const QImage* pixels = _image ? _image->Pixels() : nullptr;
  if (pixels == nullptr || pixels->isNull()) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  nativeBrush = QBrush(*pixels);
  Record(TGIS_GdipStatus::Ok);
}
