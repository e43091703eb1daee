#pragma once

#include <memory>
#include <span>

#include "drawing/gis_gdi.h"
#include "styling/symbol_viewer.h"

class TGIS_SymbolAbstract;
class TGIS_Viewer;

namespace shapes {

// The viewer as the symbols see it.
class ViewerSymbolContext : public styling::SymbolViewer {
 public:
  explicit ViewerSymbolContext(const TGIS_Viewer& _viewer) : viewer(_viewer) {}
  int32_t TwipsToPixels(int32_t _size) const override;
  int32_t PixelsToTwips(int32_t _pixels) const override;
  double RotationAngle() const override;
  TGIS_GDI* Canvas() const override;
  TGIS_Device Device() const override;
  TColor Color() const override;

 private:
  const TGIS_Viewer& viewer;
};

// How a symbol is laid along a line: sizes and gap in the engine's size encoding, the rotation
// in radians added to each segment's direction.
struct LineSymbolStyle {
  int32_t size = 0;
  TColor color1 = 0;
  TColor color2 = 0;
  double rotate = 0;
  int32_t gap = 0;
  TGIS_LabelPosition position = gisLabelPositionMiddleCenter;
};

// Prepares the symbol for the viewer with the style, draws it along the first `_count` points
// (GisDrawLineSymbol) and releases it afterwards.
void DrawLineSymbol(const TGIS_Viewer& _viewer, TGIS_SymbolAbstract& _symbol,
                    const LineSymbolStyle& _style, std::span<const TPoint> _points, int _count);

}  // namespace shapes
