#pragma once

// Random figures for the comparisons with GEOS: numbers from one seeded generator, star-shaped
// rings around a centre and axis-aligned rectangles.

#include <cmath>
#include <numbers>
#include <random>

#include "contour_fixtures.h"

namespace geometry_test {

class RandomShapes {
 public:
  explicit RandomShapes(unsigned _seed) : random(_seed) {}

  double Uniform(double _low, double _high) {
    return std::uniform_real_distribution<double>(_low, _high)(random);
  }
  int Integer(int _low, int _high) {
    return std::uniform_int_distribution<int>(_low, _high)(random);
  }
  bool Coin() { return Integer(0, 1) == 1; }

  // `_count` vertices at increasing angles (clockwise), radii between the bounds.
  Ring Star(TGIS_Point _centre, double _rmin, double _rmax, int _count) {
    Ring ring;
    for (int i = 0; i < _count; ++i) {
      const double angle = -2 * std::numbers::pi * i / _count;
      const double r = Uniform(_rmin, _rmax);
      ring.push_back({_centre.X + r * std::cos(angle), _centre.Y + r * std::sin(angle)});
    }
    return ring;
  }

  Ring Rectangle(double _x0, double _y0, double _x1, double _y1) {
    return {{_x0, _y0}, {_x0, _y1}, {_x1, _y1}, {_x1, _y0}};
  }

  std::mt19937 random;
};

}  // namespace geometry_test
