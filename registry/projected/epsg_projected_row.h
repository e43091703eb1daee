#pragma once

// The form of one built-in EPSG projected coordinate-system row, as the projected registry's
// fill procedures hand it to MakeEpsgParams and Add.

#include <cstdint>
#include <string_view>

namespace registry {

// The 19 projection parameters in record order, as the tables write them: angles in decimal
// degrees (longitudes counted from the prime meridian of the row's geographic system), false
// easting and northing in metres whatever the row's unit, the rest plain numbers; 0 where the
// row gives no value.
struct ProjectedRowParameters {
  double central_meridian;
  double latitude_of_origin;
  double false_easting;
  double false_northing;
  double standard_parallel_1;
  double standard_parallel_2;
  double pseudo_standard_parallel_1;
  std::int32_t zone;
  double scale_factor;
  double longitude_of_center;
  double latitude_of_center;
  double azimuth;
  double longitude_of_point_1;
  double latitude_of_point_1;
  double longitude_of_point_2;
  double latitude_of_point_2;
  double x_scale;
  double y_scale;
  double xy_plane_rotation;
};

struct EpsgProjectedRow {
  std::int32_t epsg;
  std::string_view wkt;     // name, already in registry form
  std::int32_t geogcs;      // geographic coordinate-system code
  std::int32_t units;       // linear unit code
  std::int32_t projection;  // projection method code
  ProjectedRowParameters parameters;
  bool reversed;      // axis-order flag
  std::int32_t area;  // area-of-use code, 0 when none is given
};

// The first and last code of a part of the table.
struct EpsgCodeRange {
  std::int32_t first;
  std::int32_t last;
};

}  // namespace registry
