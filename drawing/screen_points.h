#pragma once

#include "platform/gdi/screen_geometry.h"

// Makers of the drawing layer's integer screen point and rectangle.
constexpr TPoint GisMakeTPoint(int x, int y) { return {x, y}; }
constexpr TRect GisMakeTRect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}
