#pragma once

// The calculator's two rows (source and target) as text: which system kind a row follows, how a
// point is shown in it and how its texts are read back into a point.

#include <array>
#include <string>
#include <vector>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;

// Three field texts of a row: latitude, longitude, height for a geographic system; easting,
// northing, height for a projected one.
using RowTexts = std::array<std::string, 3>;

// A system is projected when its well-known text holds "PROJCS"; the unknown system and nullptr
// count as geographic.
bool IsProjectedSystem(TGIS_CSCoordinateSystem* cs);

// Captions of the first two fields: "Easting"/"Northing" or "Latitude"/"Longitude".
std::array<const char*, 2> RowCaptions(bool projected);

// Geographic: latitude (Y) and longitude (X) in notation `degFormat`, with hemisphere letters.
// Projected: X and Y with `precision` decimals. The height is Z with `precision` decimals.
RowTexts ShowRow(bool projected, const TGIS_Point3D& point, int degFormat, int precision);

// The widest texts that the fields of a row show, field by field: a southern latitude and a
// western longitude in each notation, and an easting and northing of eight digits with
// `maxPrecision` decimals.
std::vector<RowTexts> WidestRowTexts(int maxPrecision);

// What reading a row found: the fields refused and why, in words for the status bar, and the
// fields found empty (they keep their values).
struct RowReading {
  std::array<bool, 3> Refused{};
  std::array<bool, 3> Emptied{};
  std::string Reason;
  bool Read() const { return Reason.empty(); }
};

// Reads the fields whose text differs from `shown` (what the row showed last) into a copy of
// `point`; a field still showing its text keeps its value exactly, so leaving a field without
// typing never moves a point by the rounding of its text. An emptied field keeps its value too,
// and the reading marks it. Geographic: latitude (within -90..90) from the first text, longitude
// (within -360..360, wrapped into -180..180) from the second. Projected: easting and northing as
// plain numbers within 100,000 km of the origin. The height is always a plain number within
// 10,000 km. A text that does not read or a value beyond its field's range refuses its field:
// `point` is then left as it was, whatever the other fields held, and the reading names the
// first refused field.
RowReading ReadRow(bool projected, const RowTexts& texts, const RowTexts& shown,
                   TGIS_Point3D& point);

// Why a converted point cannot be shown in a row of the given kind (not finite, the engine's
// failure value, a latitude beyond 90 or a longitude beyond 180 degrees); empty when it can.
std::string ConversionFailure(bool projected, const TGIS_Point3D& point);
