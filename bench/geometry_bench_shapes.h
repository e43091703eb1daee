#pragma once

// What the geometry benchmarks share: star-shaped rings, random walks, shapes made of one part of
// points (ours and GEOS's coordinate sequences), and a heap that has given its free pages back
// before each case.

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace geometry_bench {

// `_count` vertices clockwise around the centre, radii between the bounds.
inline std::vector<TGIS_Point> Star(std::mt19937_64& _random, TGIS_Point _centre, double _rmin,
                                    double _rmax, int _count) {
  std::uniform_real_distribution<double> radius(_rmin, _rmax);
  std::vector<TGIS_Point> ring;
  for (int i = 0; i < _count; ++i) {
    const double angle = -2 * std::numbers::pi * i / _count;
    const double r = radius(_random);
    ring.push_back({_centre.X + r * std::cos(angle), _centre.Y + r * std::sin(angle)});
  }
  return ring;
}

// `_vertices` points of a random walk in the square from 0 to `_side`: steps of `_step` in random
// directions, reflected at the square's sides.
inline std::vector<TGIS_Point> Walk(int _vertices, std::uint64_t _seed, double _step,
                                    double _side = 1000) {
  std::mt19937_64 random(_seed);
  std::uniform_real_distribution<double> start(0, _side), direction(0, 2 * std::numbers::pi);
  TGIS_Point p{start(random), start(random)};
  std::vector<TGIS_Point> out;
  for (int i = 0; i < _vertices; ++i) {
    out.push_back(p);
    const double a = direction(random);
    p = {p.X + _step * std::cos(a), p.Y + _step * std::sin(a)};
    for (double* c : {&p.X, &p.Y}) *c = *c < 0 ? -*c : (*c > _side ? 2 * _side - *c : *c);
  }
  return out;
}

template <typename Shape>
std::unique_ptr<Shape> ShapeOf(const std::vector<TGIS_Point>& _points) {
  auto shape = std::make_unique<Shape>();
  shape->Lock(gisLockExtent);
  shape->AddPart();
  for (const TGIS_Point& p : _points) shape->AddPoint(p);
  shape->Unlock();
  return shape;
}

// Every case starts on a heap that has given its free pages back, so that none runs on pages an
// earlier case left mapped (which would favour whichever case comes later).
inline void ReturnFreePages() { malloc_trim(0); }

#ifdef CORVAXA_HAVE_GEOS
// GEOS's coordinates of the points, the first repeated at the end when `_closed`.
inline GEOSCoordSequence* Sequence(GEOSContextHandle_t _context,
                                   const std::vector<TGIS_Point>& _points, bool _closed) {
  const unsigned n = static_cast<unsigned>(_points.size() + (_closed ? 1 : 0));
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(_context, n, 2);
  for (unsigned i = 0; i < n; ++i) {
    const TGIS_Point& p = _points[i % _points.size()];
    GEOSCoordSeq_setXY_r(_context, seq, i, p.X, p.Y);
  }
  return seq;
}
#endif

}  // namespace geometry_bench
