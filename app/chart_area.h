#pragma once

// The chart's place on the main form ("GISWnd"): the map window control, set up as the program
// wants it (select mode, one-pixel zoom frames, no interruption by Esc, free dragging, the
// antialiased drawing device). The calculator and the ship-tracking link use its coordinate
// system, its centre and its background colour.

#include <QColor>
#include <QWidget>
#include <cstdint>

#include "viewer/window/viewer_wnd.h"

class ChartArea : public TGIS_ViewerWnd {
 public:
  explicit ChartArea(QWidget* parent);

 protected:
  // With the keyboard's focus the chart is framed in the highlight colour, as every other stop
  // of the Tab cycle marks its focus.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The colour value as Qt's colour, and back.
QColor ColourToQColor(std::uint32_t colour);
std::uint32_t QColorToColour(const QColor& colour);
