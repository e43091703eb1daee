#pragma once

#include <QPolygonF>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "drawing/vcl_types.h"

// The outline of an area grown by `_by` pixels on every side: what the area's fill and an
// outline of width 2 * `_by` in the same colour cover together, mitred at its corners and cut
// off where a corner would reach beyond twice `_by`. The area must be star-shaped about the
// mean of its points (every edge turns the same way about it, once round), with no inner corner
// that a mitre of twice `_by` does not settle; otherwise, and for lists too short or too long to
// be worth it, there is none and the outline has to be stroked. A last point equal to the first
// closes the area and is not a corner of its own.
std::optional<QPolygonF> GisGrownPolygon(std::span<const TPoint> _points, double _by);

// The grown outlines of the areas met lately, found again by their shape wherever they lie: a
// symbol draws the same areas at many places.
class GisGrownPolygons {
 public:
  // GisGrownPolygon(_points, _by), worked out about the first point and moved to it.
  std::optional<QPolygonF> Grown(std::span<const TPoint> _points, double _by);

 private:
  struct Shape {
    // The points less the first.
    std::vector<TPoint> steps;
    double by;
    std::optional<QPolygonF> grown;
  };
  std::unordered_map<std::uint64_t, Shape> shapes;
};
