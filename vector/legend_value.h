#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TGIS_ParamsRender;

namespace vector {

// The value a legend entry of a renderer stands for, with the widths of the last and the first
// step of its range (1.7e308 when not known), which decide how many digits its text shows.
struct LegendZone {
  double Value = 1.7e308;
  double LastStep = 0;
  double FirstStep = 0;
};

// Entry 1, 2, ... of the first range (one more than its zones, so that the upper bound has an
// entry too), or entry -1, -2, ... of the second range (one per zone); nothing for entries the
// ranges do not have. The bounds are taken as stored, not sorted.
std::optional<LegendZone> LegendZoneOf(const TGIS_ParamsRender& _render, int32_t _id);

// The text of a legend entry: the value rounded (halves to even) to `_round` decimals, or to a
// multiple of a power of ten for negative `_round`; with `_round` 0 the digits follow from the
// narrower step. "#ERR" for a value that is not a number of the ranges.
std::string LegendValueText(const LegendZone& _zone, int32_t _round);

}  // namespace vector
