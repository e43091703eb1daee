/*
 * Draws the built-in marker styles and the selection frame around a marker. DrawMarker sets a
 * transparent background, lets DrawShape choose a rectangle, an ellipse or a polygon made by
 * Outline, and then adds the frame on top.
 */
#include "shapes/marker_drawing.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/gdi/device_context.h"

namespace shapes {

namespace {

// The marker's polygon from offsets (a, b) meaning (x + s / a, y - s / b); 0 means no offset.
std::vector<TPoint> Outline(int _s, TPoint _at, std::initializer_list<std::pair<int, int>> _offsets) {
  std::vector<TPoint> points;
  // The offsets are divisors, and a positive b goes up on screen. With a size of 16 at (100, 100),
  // the pair {-2, 2} gives (92, 92) and {8, 0} gives (102, 100).
  for (const auto& [a, b] : _offsets)
    points.push_back({_at.X + (a ? _s / a : 0), _at.Y - (b ? _s / b : 0)});
  return points;
}

void DrawShape(TGIS_GDI& _device, TGIS_MarkerStyle _style, int _s, TPoint _at) {
  switch (_style) {
    case gisMarkerStyleBox:
      // Both halves truncate toward zero, so a size of 7 spans -3 to 3 around the point.
      _device.Rectangle(_at.X + _s / -2, _at.Y + _s / -2, _at.X + _s / 2, _at.Y + _s / 2);
      return;
    case gisMarkerStyleCircle:
      _device.Ellipse(_at.X + _s / -2, _at.Y + _s / -2, _at.X + _s / 2, _at.Y + _s / 2);
      return;
    case gisMarkerStyleCross:
      _device.Polygon(Outline(_s, _at, {{-8, -2}, {-8, -8}, {-2, -8}, {-2, 8}, {-8, 8}, {-8, 2},
                                        {8, 2}, {8, 8}, {2, 8}, {2, -8}, {8, -8}, {8, -2}}));
      return;
    case gisMarkerStyleDiagCross:
      _device.Polygon(Outline(_s, _at, {{-4, -2}, {-2, -4}, {-4, 0}, {-2, 4}, {-4, 2}, {0, 4},
                                        {4, 2}, {2, 4}, {4, 0}, {2, -4}, {4, -2}, {0, -4}}));
      return;
    case gisMarkerStyleTriangleUp:
      _device.Polygon(Outline(_s, _at, {{-2, -2}, {0, 2}, {2, -2}}));
      return;
    case gisMarkerStyleTriangleDown:
      _device.Polygon(Outline(_s, _at, {{0, -2}, {-2, 2}, {2, 2}}));
      return;
    case gisMarkerStyleTriangleLeft:
      _device.Polygon(Outline(_s, _at, {{-2, 0}, {2, 2}, {2, -2}}));
      return;
    case gisMarkerStyleTriangleRight:
      _device.Polygon(Outline(_s, _at, {{-2, 2}, {2, 0}, {-2, -2}}));
      return;
  }
}

}  // namespace

void DrawMarker(TGIS_GDI& _device, TGIS_MarkerStyle _style, int _size, TPoint _at,
                bool _selectionOnly, const MarkerSelection* _selection) {
  if (_size == 0) return;
  if (!_selectionOnly) {
    // The previous mode is put back after drawing, so the caller's background setting survives the
    // marker.
    const int saved = _device.SetBkMode(platform::gdi::kTransparent);
    DrawShape(_device, _style, _size, _at);
    _device.SetBkMode(saved);
  }
  if (!_selection) return;
  // Half the frame's width is added outside the marker: a size of 10 and a width of 4 reach 5 + 2
  // = 7 pixels from the centre on each side.
  const int h = _size / 2;
  const int e = _selection->widthPixels / 2;
  _device.DrawSelectionRectangle({_at.X - h - e, _at.Y - h - e, _at.X + h + e, _at.Y + h + e},
                                 _selection->color, _selection->outlineOnly);
}

}  // namespace shapes
