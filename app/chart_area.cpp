/*
 * Sets up the map window and paints a focus frame over its finished picture; each focus change
 * asks for the repaint that adds or removes the frame.
 */
#include "app/chart_area.h"

#include <QPainter>
#include <QPalette>
#include <QPen>

ChartArea::ChartArea(QWidget* parent) : TGIS_ViewerWnd(parent) {
  setObjectName("GISWnd");
  SetMode(gisSelect);
  SetMinZoomSize(-1);
  SetInterruptByEsc(false);
  SetRestrictedDrag(false);
  SetGDIType(gisGDIPLUS);
}

void ChartArea::paintEvent(QPaintEvent* event) {
  TGIS_ViewerWnd::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  // The 2-pixel pen straddles the rectangle's line, so the inset of one pixel keeps the whole
  // stroke inside the widget.
  painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void ChartArea::focusInEvent(QFocusEvent* event) {
  TGIS_ViewerWnd::focusInEvent(event);
  update();
}

void ChartArea::focusOutEvent(QFocusEvent* event) {
  TGIS_ViewerWnd::focusOutEvent(event);
  update();
}

QColor ColourToQColor(std::uint32_t colour) {
  // Red sits in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

std::uint32_t QColorToColour(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) |
         (static_cast<std::uint32_t>(colour.green()) << 8) |
         (static_cast<std::uint32_t>(colour.blue()) << 16);
}
