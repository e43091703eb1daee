#include "shapes/line_symbol_drawing.h"

#include <algorithm>
#include <cmath>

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

void DrawLineSymbol(const TGIS_Viewer& _viewer, TGIS_SymbolAbstract& _symbol,
                    const LineSymbolStyle& _style, std::span<const TPoint> _points, int _count) {
  const int count = std::min<int>(_count, static_cast<int>(_points.size()));
  if (count <= 0) return;
  const ViewerSymbolContext context(_viewer);
  _symbol.Prepare(context, _style.size, _style.color1, _style.color2, _style.rotate, _style.gap,
                  _style.position, false);
  struct Unprepare {
    TGIS_SymbolAbstract& symbol;
    ~Unprepare() { symbol.Unprepare(); }
  } unprepare{_symbol};

  // A symbol of no width would be stamped without end; one pixel is the least step.
  const double step =
      std::max(1, _symbol.Width() + _viewer.TwipsToPixels(_style.gap));
  if (count == 1) {
    _symbol.Draw(_points[0].X, _points[0].Y);
    return;
  }
  double carried = 0;  // distance from the segment's start to the next copy
  for (int i = 1; i < count; ++i) {
    const double x0 = _points[static_cast<std::size_t>(i - 1)].X;
    const double y0 = _points[static_cast<std::size_t>(i - 1)].Y;
    const double dx = _points[static_cast<std::size_t>(i)].X - x0;
    const double dy = _points[static_cast<std::size_t>(i)].Y - y0;
    const double length = std::hypot(dx, dy);
    if (length == 0) continue;
    _symbol.CalcRotation(std::atan2(dy, dx) + _style.rotate, false);
    double at = carried;
    for (; at <= length; at += step) {
      _symbol.Draw(static_cast<int32_t>(std::lround(x0 + dx * at / length)),
                   static_cast<int32_t>(std::lround(y0 + dy * at / length)));
    }
    carried = at - length;
  }
}

}  // namespace shapes
