#pragma once

// Built-in MapInfo datum and ellipsoid numbers with the engine codes they stand for, in ascending
// MapInfo number (the order the tables add them, so a code held by several numbers answers with
// the lowest).

#include <array>
#include <cstdint>
#include <string_view>

namespace registry {

// A datum number names a geographic system directly (`geocs`), or, when `geocs` is 0, through the
// datum `datum` whose Greenwich/degree system the table derives when it fills itself.
struct MapinfoDatumRow {
  std::int32_t number;
  std::int32_t geocs;
  std::int32_t datum;
};

// An ellipsoid number names a registered ellipsoid directly (`ellipsoid`), or, when `ellipsoid`
// is 0, by a definition the ellipsoid registry finds or creates.
struct MapinfoEllipsoidRow {
  std::int32_t number;
  std::int32_t ellipsoid;
  std::string_view name;
  double semi_major;
  double inverse_flattening;
};

// A datum number that no registered datum matches, given by MapInfo's own definition: its
// ellipsoid number and the shift as a clause carries it (translations in metres, coordinate-frame
// rotations in arc seconds, the scale in parts per million, the prime meridian in degrees).
struct MapinfoDefinedDatumRow {
  std::int32_t number;
  std::int32_t ellipsoid;
  std::array<double, 8> values;
};

extern const std::array<MapinfoDatumRow, 166> kMapinfoDatumRows;
extern const std::array<MapinfoDefinedDatumRow, 1> kMapinfoDefinedDatumRows;
extern const std::array<MapinfoEllipsoidRow, 53> kMapinfoEllipsoidRows;

}  // namespace registry
