#pragma once

#include <QPolygonF>
#include <optional>
#include <span>

#include "drawing/vcl_types.h"

// The outline of an area grown by `_by` pixels on every side: what the area's fill and an
// outline of width 2 * `_by` in the same colour cover together, mitred at its corners and cut
// off where a corner would reach beyond twice `_by`. The area must be star-shaped about the
// mean of its points (every edge turns the same way about it, once round), with no inner corner
// that a mitre of twice `_by` does not settle; otherwise, and for lists too short or too long to
// be worth it, there is none and the outline has to be stroked. A last point equal to the first
// closes the area and is not a corner of its own.
std::optional<QPolygonF> GisGrownPolygon(std::span<const TPoint> _points, double _by);
