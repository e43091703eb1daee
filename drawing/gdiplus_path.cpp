/*
 * Builds a Qt path from figures added one by one, recording a status as it goes. The flag
 * figureOpen carries state between calls: AddLines sets it, while closing or starting a figure,
 * adding a polygon or rectangle, and widening clear it. These calls need the native path to exist
 * and otherwise record InvalidParameter and change nothing.
 */
#include "drawing/gdiplus_path.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include "drawing/gdiplus_conversions.h"
#include "drawing/gdiplus_pen.h"

TGIS_GdipGraphicsPath::TGIS_GdipGraphicsPath(TGIS_GdipFillMode _fillMode) {
  nativePath = QPainterPath();
  nativePath->setFillRule(_fillMode == gisGdipFillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  Record(TGIS_GdipStatus::Ok);
}

void TGIS_GdipGraphicsPath::AddLines(std::span<const TPoint> _points) {
  if (!Record(nativePath && !_points.empty() ? TGIS_GdipStatus::Ok
                                             : TGIS_GdipStatus::InvalidParameter)) {
    return;
  }
  // Lines continue the open figure from its last point.
  const QPointF first(_points[0].X, _points[0].Y);
  // After AddLines with (0,0) and (5,0), a second call with (5,5) draws on from (5,0); with
  // StartFigure between them, (5,5) begins a separate figure.
  if (figureOpen) {
    nativePath->lineTo(first);
  } else {
    nativePath->moveTo(first);
    figureOpen = true;
  }
  for (std::size_t i = 1; i < _points.size(); ++i) {
    nativePath->lineTo(_points[i].X, _points[i].Y);
  }
}

void TGIS_GdipGraphicsPath::AddPolygon(std::span<const TPoint> _points) {
  if (!Record(nativePath && _points.size() >= 3 ? TGIS_GdipStatus::Ok
                                                : TGIS_GdipStatus::InvalidParameter)) {
    return;
  }
  QPolygonF polygon;
  for (const TPoint& p : _points) polygon << QPointF(p.X, p.Y);
  nativePath->addPolygon(polygon);
  nativePath->closeSubpath();
  figureOpen = false;
}

void TGIS_GdipGraphicsPath::AddRectangle(const TRect& _rect) {
  if (!Record(nativePath ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  nativePath->addRect(GisGdipRectF(_rect));
  figureOpen = false;
}

void TGIS_GdipGraphicsPath::CloseFigure() {
  if (!Record(nativePath ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  nativePath->closeSubpath();
  figureOpen = false;
}

void TGIS_GdipGraphicsPath::StartFigure() {
  if (!Record(nativePath ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  figureOpen = false;
}

void TGIS_GdipGraphicsPath::Widen(const TGIS_GdipPen* _pen) {
  const QPen* pen = _pen ? _pen->Native() : nullptr;
  if (!Record(nativePath && pen ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) {
    return;
  }
  QPainterPathStroker stroker(*pen);
  stroker.setCurveThreshold(0.25);
  QPainterPath widened = stroker.createStroke(*nativePath);
  // The outline overlaps itself at joins and crossings, and under odd-even filling those overlaps
  // could turn into holes, so the path's former fill rule is not carried over.
  widened.setFillRule(Qt::WindingFill);
  nativePath = widened;
  figureOpen = false;
}
