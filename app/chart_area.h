#pragma once

// The chart's place on the main form ("GISWnd"). The map window control fills it; until that
// control exists the area keeps what the calculator and the ship-tracking link ask of the chart:
// its coordinate system, its centre and its background colour. It draws nothing but the
// background.

#include <QWidget>
#include <cstdint>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;

class ChartArea : public QWidget {
 public:
  explicit ChartArea(QWidget* parent);

  // The chart's system; the unknown system until one is set.
  TGIS_CSCoordinateSystem* CS() const { return FCS; }
  void SetCSByEPSG(int code);

  TGIS_Point Center() const { return FCenter; }
  void SetCenter(const TGIS_Point& center) { FCenter = center; }

  // Background colour, red + green * 256 + blue * 65536.
  std::uint32_t Color() const { return FColor; }
  void SetColor(std::uint32_t color);

 private:
  TGIS_CSCoordinateSystem* FCS;
  TGIS_Point FCenter{};
  std::uint32_t FColor = 0xFFFFFF;
};

// The colour value as Qt's colour, and back.
QColor ColourToQColor(std::uint32_t colour);
std::uint32_t QColorToColour(const QColor& colour);
