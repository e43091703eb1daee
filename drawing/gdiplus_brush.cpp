#include "drawing/gdiplus_brush.h"

#include "drawing/gdiplus_conversions.h"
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
  Qt::BrushStyle style = Qt::HorPattern;
  switch (_hatchStyle) {
    case gisGdipHatchStyleVertical:
      style = Qt::VerPattern;
      break;
    // Forward diagonals fall to the right ("\\"), which Qt calls its forward pattern too.
    case gisGdipHatchStyleForwardDiagonal:
      style = Qt::FDiagPattern;
      break;
    case gisGdipHatchStyleBackwardDiagonal:
      style = Qt::BDiagPattern;
      break;
    case gisGdipHatchStyleCross:
      style = Qt::CrossPattern;
      break;
    case gisGdipHatchStyleDiagonalCross:
      style = Qt::DiagCrossPattern;
      break;
    default:
      break;
  }
  nativeBrush = QBrush(GisGdipQColor(GisGdipArgb(_foreColor)), style);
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
