#include "drawing/gdiplus_pen.h"

#include <QVector>

#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_conversions.h"

namespace {

void ApplyWidth(QPen& pen, float width) {
  // A width of 0 still draws one pixel.
  pen.setWidthF(width > 0 ? width : 1.0);
}

}  // namespace

TGIS_GdipPen::TGIS_GdipPen(TColor _color, float _width) {
  nativePen = QPen(GisGdipQColor(GisGdipArgb(_color)));
  ApplyWidth(*nativePen, _width);
  nativePen->setCapStyle(Qt::FlatCap);
  nativePen->setJoinStyle(Qt::MiterJoin);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipPen::TGIS_GdipPen(const TGIS_GdipBrush* _brush, float _width) {
  const QBrush* brush = _brush ? _brush->Native() : nullptr;
  if (brush == nullptr) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  nativePen = QPen(*brush, 1);
  ApplyWidth(*nativePen, _width);
  nativePen->setCapStyle(Qt::FlatCap);
  nativePen->setJoinStyle(Qt::MiterJoin);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipDashStyle TGIS_GdipPen::DashStyle() {
  if (!Record(nativePen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) {
    return gisGdipDashStyleSolid;
  }
  return dashStyle;
}

void TGIS_GdipPen::SetDashStyle(TGIS_GdipDashStyle _style) {
  if (!Record(nativePen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  dashStyle = _style;
  switch (_style) {
    case gisGdipDashStyleDash:
      nativePen->setDashPattern({3, 1});
      break;
    case gisGdipDashStyleDot:
      nativePen->setDashPattern({1, 1});
      break;
    case gisGdipDashStyleDashDot:
      nativePen->setDashPattern({3, 1, 1, 1});
      break;
    case gisGdipDashStyleDashDotDot:
      nativePen->setDashPattern({3, 1, 1, 1, 1, 1});
      break;
    case gisGdipDashStyleCustom:
      break;
    default:
      nativePen->setStyle(Qt::SolidLine);
      break;
  }
}

void TGIS_GdipPen::SetLineJoin(TGIS_GdipLineJoin _join) {
  if (!Record(nativePen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  switch (_join) {
    case gisGdipLineJoinBevel:
      nativePen->setJoinStyle(Qt::BevelJoin);
      break;
    case gisGdipLineJoinRound:
      nativePen->setJoinStyle(Qt::RoundJoin);
      break;
    case gisGdipLineJoinMiterClipped:
      nativePen->setJoinStyle(Qt::SvgMiterJoin);
      break;
    default:
      nativePen->setJoinStyle(Qt::MiterJoin);
      break;
  }
}

int TGIS_GdipPen::GetEndCap() {
  if (!Record(nativePen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return 0;
  return endCap;
}

void TGIS_GdipPen::SetEndCap(int _cap) {
  if (!Record(nativePen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  endCap = _cap;
  // One cap style serves both ends here; the device always sets both ends alike.
  switch (_cap) {
    case gisGdipLineCapSquare:
      nativePen->setCapStyle(Qt::SquareCap);
      break;
    case gisGdipLineCapRound:
      nativePen->setCapStyle(Qt::RoundCap);
      break;
    default:
      nativePen->setCapStyle(Qt::FlatCap);
      break;
  }
}

void TGIS_GdipPen::SetStartCap(int _cap) { SetEndCap(_cap); }

void TGIS_GdipPen::SetDashPattern(std::span<const float> _dashArray) {
  if (!Record(nativePen && !_dashArray.empty() ? TGIS_GdipStatus::Ok
                                               : TGIS_GdipStatus::InvalidParameter)) {
    return;
  }
  QVector<qreal> pattern;
  for (float d : _dashArray) pattern.push_back(d > 0 ? d : 0.01);
  if (pattern.size() % 2 == 1) pattern.push_back(pattern.back());
  nativePen->setDashPattern(pattern);
  dashStyle = gisGdipDashStyleCustom;
}
