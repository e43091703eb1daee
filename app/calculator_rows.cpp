#include "app/calculator_rows.h"

#include "app/degree_notation.h"
#include "crs/coordinate_system.h"

namespace {

// Fixed texts of eastings, northings and heights carry this many significant digits.
constexpr int kCoordinatePrecision = 12;

}  // namespace

bool IsProjectedSystem(TGIS_CSCoordinateSystem* cs) {
  return cs != nullptr && cs->FullWKT().find("PROJCS") != std::string::npos;
}

std::array<const char*, 2> RowCaptions(bool projected) {
  if (projected) return {"Easting", "Northing"};
  return {"Latitude", "Longitude"};
}

RowTexts ShowRow(bool projected, const TGIS_Point3D& point, int degFormat, int precision) {
  RowTexts texts;
  if (projected) {
    texts[0] = FixedText(point.X, kCoordinatePrecision, precision);
    texts[1] = FixedText(point.Y, kCoordinatePrecision, precision);
  } else {
    texts[0] = DispDegs(degFormat, point.Y, "NS");
    texts[1] = DispDegs(degFormat, point.X, "EW");
  }
  texts[2] = FixedText(point.Z, kCoordinatePrecision, precision);
  return texts;
}

std::vector<RowTexts> WidestRowTexts(int maxPrecision) {
  // Just short of the largest values, so no carry shortens the text.
  const TGIS_Point3D degrees{-179.9999, -89.9999, -99999.9999, 0};
  const TGIS_Point3D metres{-9999999.9999, -9999999.9999, -99999.9999, 0};
  std::vector<RowTexts> widest;
  for (int notation : {kDegreesMinutesSeconds, kDegreesMinutes, kDecimalDegrees})
    widest.push_back(ShowRow(false, degrees, notation, maxPrecision));
  widest.push_back(ShowRow(true, metres, kDegreesMinutesSeconds, maxPrecision));
  return widest;
}

void ReadRow(bool projected, const RowTexts& texts, TGIS_Point3D& point) {
  if (projected) {
    point.X = GetEditVal(texts[0]);
    point.Y = GetEditVal(texts[1]);
  } else {
    StrtoDeg(texts[1], 180, point.X);
    StrtoDeg(texts[0], 90, point.Y);
  }
  point.Z = GetEditVal(texts[2]);
}
