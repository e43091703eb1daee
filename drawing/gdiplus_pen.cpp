/*
 * Keeps a Qt pen in step with GDI+ settings for width, dashes, joins and caps. Each cap change
 * goes through ApplyCaps, which uses a Qt cap where one can serve both ends and a flat one
 * otherwise; EndShapes reads that result back and supplies what is left to fill. If a constructor
 * fails there is no native pen, and the setters record InvalidParameter and change nothing.
 */
#include "drawing/gdiplus_pen.h"

#include <QPolygonF>
#include <QVector>
#include <cmath>
#include <vector>

#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_conversions.h"

namespace {

// Negative and NaN widths become 1 as well, since they also fail the comparison. Qt would treat 0
// as a cosmetic pen, whose width ignores scaling.
void ApplyWidth(QPen& pen, float width) {
  // A width of 0 still draws one pixel.
  pen.setWidthF(width > 0 ? width : 1.0);
}

}  // namespace

TGIS_GdipPen::TGIS_GdipPen(TColor _color, float _width, std::uint8_t _alpha) {
  QColor color = GisGdipQColor(GisGdipArgb(_color));
  color.setAlpha(_alpha);
  nativePen = QPen(color);
  ApplyWidth(*nativePen, _width);
  // Qt pens start with square caps and bevel joins, so flat caps and mitred corners must be set
  // here; startCap and endCap begin as flat to match.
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
      // At width 4 this draws 12 pixels and leaves out 4.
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
      // The pattern already on the pen stays; SetDashPattern is what supplies one.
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
  ApplyCaps();
}

void TGIS_GdipPen::SetStartCap(int _cap) {
  if (!Record(nativePen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  startCap = _cap;
  ApplyCaps();
}

void TGIS_GdipPen::ApplyCaps() {
  Qt::PenCapStyle style = Qt::FlatCap;
  // Equal square or round ends can be left to Qt. Other pairs, such as round with flat or two
  // triangles, stay flat, which is the sign EndShapes looks for.
  if (startCap == endCap && endCap == gisGdipLineCapSquare) style = Qt::SquareCap;
  if (startCap == endCap && endCap == gisGdipLineCapRound) style = Qt::RoundCap;
  nativePen->setCapStyle(style);
}

QPainterPath TGIS_GdipPen::EndShapes(const QPainterPath& _path) const {
  QPainterPath shapes;
  // A native cap other than flat means Qt already draws both ends, and shapes from here would
  // paint them twice.
  if (!nativePen || nativePen->capStyle() != Qt::FlatCap) return shapes;
  const double half = nativePen->widthF() / 2;
  // The cap of `_cap` at `_at`, the line leaving it outwards along the unit vector `_out`.
  const auto addCap = [&](int _cap, QPointF _at, QPointF _out) {
    // The normal of the line, half a width long. With width 4, a line ending at (10,0) and heading
    // along (1,0) has side (0,2) and ahead (2,0): a square cap reaches from (10,2) to (12,-2), and
    // a triangle has its tip at (12,0).
    const QPointF side(-_out.y() * half, _out.x() * half);
    const QPointF ahead = _out * half;
    switch (_cap) {
      case gisGdipLineCapSquare:
        shapes.addPolygon(
            QPolygonF{_at + side, _at + side + ahead, _at - side + ahead, _at - side});
        shapes.closeSubpath();
        break;
      case gisGdipLineCapRound:
        shapes.addEllipse(_at, half, half);
        break;
      case gisGdipLineCapTriangle:
        shapes.addPolygon(QPolygonF{_at + side, _at + ahead, _at - side});
        shapes.closeSubpath();
        break;
      default:
        break;
    }
  };
  // The unit vector out of the figure at its first (or last) point, away from the nearest
  // point of the figure off it.
  const auto outward = [](const std::vector<QPointF>& _points,
                          bool _atStart) -> std::optional<QPointF> {
    const QPointF end = _atStart ? _points.front() : _points.back();
    for (std::size_t i = 1; i < _points.size(); ++i) {
      const QPointF other = _atStart ? _points[i] : _points[_points.size() - 1 - i];
      const QPointF d = end - other;
      const double length = std::hypot(d.x(), d.y());
      // A point that coincides with the end gives no direction and would divide by zero, so the
      // search moves on to the next.
      if (length > 0) return d / length;
    }
    return std::nullopt;
  };
  const auto capFigure = [&](const std::vector<QPointF>& _points) {
    // A closed figure has no ends.
    if (_points.size() < 2 || _points.front() == _points.back()) return;
    if (const auto out = outward(_points, true)) addCap(startCap, _points.front(), *out);
    if (const auto out = outward(_points, false)) addCap(endCap, _points.back(), *out);
  };
  std::vector<QPointF> figure;
  for (int i = 0; i < _path.elementCount(); ++i) {
    const QPainterPath::Element e = _path.elementAt(i);
    if (e.isMoveTo()) {
      // A move starts a new figure, so the one gathered so far is complete. The last figure has no
      // move after it and is capped after the loop.
      capFigure(figure);
      figure.clear();
    }
    figure.emplace_back(e.x, e.y);
  }
  capFigure(figure);
  shapes.setFillRule(Qt::WindingFill);
  return shapes;
}

void TGIS_GdipPen::SetDashPattern(std::span<const float> _dashArray) {
  if (!Record(nativePen && !_dashArray.empty() ? TGIS_GdipStatus::Ok
                                               : TGIS_GdipStatus::InvalidParameter)) {
    return;
  }
  QVector<qreal> pattern;
  // Zero and negative lengths become a sliver of 0.01, so the entry keeps its place in the
  // pattern.
  for (float d : _dashArray) pattern.push_back(d > 0 ? d : 0.01);
  // Qt expects dashes and gaps in pairs, so an odd list repeats its last entry: {4, 2, 1} becomes
  // {4, 2, 1, 1}.
  if (pattern.size() % 2 == 1) pattern.push_back(pattern.back());
  nativePen->setDashPattern(pattern);
  dashStyle = gisGdipDashStyleCustom;
}
