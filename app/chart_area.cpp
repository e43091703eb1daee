#include "app/chart_area.h"

#include <QPalette>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"

ChartArea::ChartArea(QWidget* parent) : QWidget(parent), FCS(GisCSUnknownCoordinateSystem()) {
  setObjectName("GISWnd");
  setAutoFillBackground(true);
  SetColor(FColor);
}

void ChartArea::SetCSByEPSG(int code) {
  FCS = code > 0 ? TGIS_CSFactory::ByEPSG(code) : GisCSUnknownCoordinateSystem();
}

void ChartArea::SetColor(std::uint32_t color) {
  FColor = color & 0xFFFFFF;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColourToQColor(FColor));
  setPalette(colours);
  update();
}

QColor ColourToQColor(std::uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

std::uint32_t QColorToColour(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) |
         (static_cast<std::uint32_t>(colour.green()) << 8) |
         (static_cast<std::uint32_t>(colour.blue()) << 16);
}
