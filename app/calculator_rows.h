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

// Geographic: latitude from the first text, longitude (wrapped into -180..180) from the second;
// a text that is empty or refused leaves that coordinate as it was. Projected: easting and
// northing as plain numbers. The height is always a plain number.
void ReadRow(bool projected, const RowTexts& texts, TGIS_Point3D& point);
