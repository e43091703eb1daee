#include "app/chart_area.h"

ChartArea::ChartArea(QWidget* parent) : TGIS_ViewerWnd(parent) {
  setObjectName("GISWnd");
  SetMode(gisSelect);
  SetMinZoomSize(-1);
  SetInterruptByEsc(false);
  SetRestrictedDrag(false);
  SetGDIType(gisGDIPLUS);
}

QColor ColourToQColor(std::uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

std::uint32_t QColorToColour(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) |
         (static_cast<std::uint32_t>(colour.green()) << 8) |
         (static_cast<std::uint32_t>(colour.blue()) << 16);
}
