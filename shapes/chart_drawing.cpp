/*
 * Draws pie and bar charts on a canvas. The entry point rejects short input, sets the outline pen
 * once and splits the scale from the data; the pie or bar routine then sets a brush per value,
 * coloured by its position in the data.
 */
#include "shapes/chart_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace shapes {

namespace {

// Slice and bar colours, repeated when there are more values.
constexpr std::array<TColor, 8> kPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                            0xFF00FF, 0xFFFF00, 0x0080FF, 0x808080};

TColor ColorOf(std::size_t _index) { return kPalette[_index % kPalette.size()]; }

void DrawPie(TGIS_GDI& _canvas, TPoint _at, int _size, std::span<const double> _data) {
  double total = 0;
  for (const double v : _data)
    if (v > 0 && std::isfinite(v)) total += v;
  if (total <= 0 || !std::isfinite(total)) return;
  double start = 0;
  // Skipped values still use up their colour: 1, -2, 3 gives slices from 0 to pi/2 and pi/2 to 2
  // pi, in the first and third colours.
  for (std::size_t i = 0; i < _data.size(); ++i) {
    const double v = _data[i];
    if (!(v > 0) || !std::isfinite(v)) continue;
    const double stop = start + 2 * std::numbers::pi * v / total;
    _canvas.SetFillBrush(ColorOf(i), nullptr, bsSolid);
    _canvas.Pie(_at.X, _at.Y, _size, start, stop);
    start = stop;
  }
}

void DrawBars(TGIS_GDI& _canvas, TPoint _at, int _size, double _bottom, double _top,
              std::span<const double> _data) {
  // The negated test also rejects NaN limits, so the division below has a finite, positive
  // divisor.
  if (!(_top > _bottom) || !std::isfinite(_top - _bottom)) return;
  const int count = static_cast<int>(_data.size());
  // With more values than pixels, bars stay one pixel wide and the chart outgrows `_size`.
  const int barWidth = std::max(1, _size / count);
  const int left = _at.X - barWidth * count / 2;
  const int base = _at.Y + _size / 2;
  for (int i = 0; i < count; ++i) {
    // Infinite values clamp to an end of the scale; NaN passes through the clamp and becomes
    // height 0.
    const double share = std::clamp((_data[static_cast<std::size_t>(i)] - _bottom) / (_top - _bottom), 0.0, 1.0);
    const int height = static_cast<int>(std::lround(std::isnan(share) ? 0 : share * _size));
    _canvas.SetFillBrush(ColorOf(static_cast<std::size_t>(i)), nullptr, bsSolid);
    _canvas.Rectangle(left + i * barWidth, base - height, left + (i + 1) * barWidth, base);
  }
}

}  // namespace

void DrawChartAt(TGIS_GDI& _canvas, TPoint _at, int _size, TGIS_ChartStyle _style,
                 std::span<const double> _values) {
  // At least one data value must remain, as the bar width divides by their count.
  if (_values.size() < 3 || _size < 1) return;
  const std::span<const double> data = _values.subspan(2);
  _canvas.SetOutlinePen(0x010101, psSolid, nullptr, bsSolid, 1);
  if (_style == gisChartStylePie) DrawPie(_canvas, _at, _size, data);
  else DrawBars(_canvas, _at, _size, _values[0], _values[1], data);
}

}  // namespace shapes
