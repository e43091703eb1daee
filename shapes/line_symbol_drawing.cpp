/*
 * Lets a symbol draw itself along a line in a viewer. ViewerSymbolContext forwards the symbol's
 * questions about units, rotation, canvas and colour to the viewer, and DrawLineSymbol brackets
 * the drawing between the symbol's Prepare and Unprepare.
 */
#include "shapes/line_symbol_drawing.h"

#include "styling/line_symbol_drawing.h"
#include "styling/symbol_abstract.h"
#include "viewer/viewer.h"

namespace shapes {

int32_t ViewerSymbolContext::TwipsToPixels(int32_t _size) const {
  return viewer.TwipsToPixels(_size);
}
int32_t ViewerSymbolContext::PixelsToTwips(int32_t _pixels) const {
  return viewer.PixelsToTwips(_pixels);
}
double ViewerSymbolContext::RotationAngle() const { return viewer.RotationAngle(); }
TGIS_GDI* ViewerSymbolContext::Canvas() const { return viewer.Canvas(); }
TGIS_Device ViewerSymbolContext::Device() const { return viewer.Device(); }
TColor ViewerSymbolContext::Color() const { return viewer.Color(); }

void DrawLineSymbol(const TGIS_Viewer& _viewer, TGIS_SymbolAbstract& _symbol,
                    const LineSymbolStyle& _style, std::span<const TPoint> _points, int _count) {
  if (_count <= 0) return;
  const ViewerSymbolContext context(_viewer);
  _symbol.Prepare(context, _style.size, _style.color1, _style.color2, _style.rotate, _style.gap,
                  _style.position, false);
  // The context lives on this stack frame, so the symbol must not keep it.
  struct Unprepare {
    TGIS_SymbolAbstract& symbol;
    // Runs on an exception from GisDrawLineSymbol as well, and before context is destroyed, since
    // locals go in reverse order of declaration.
    ~Unprepare() { symbol.Unprepare(); }
  } unprepare{_symbol};
  GisDrawLineSymbol(context, _symbol, _points, _count);
}

}  // namespace shapes
