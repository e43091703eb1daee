#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGIS_CSCoordinateSystem;

namespace formats::tiff {

// The three GeoTIFF key tags of one picture.
struct GeoKeyTags {
  // The key directory: its four header values, then four values a key, keys ascending.
  std::vector<uint16_t> directory;
  std::vector<double> doubles;
  // The texts, each ended by "|", without the closing NUL the tag adds.
  std::string ascii;
};

// The keys that give `_cs` to the peers that read GeoTIFF (GDAL, listgeo) and to this engine's
// TIFF layer, as GDAL writes them: a system with an EPSG code by its code and unit alone; any
// other by user-defined keys (its geographic system by code or by datum, prime meridian, angular
// unit and ellipsoid; the projection by its coordinate transformation and parameter keys,
// longitudes counted from the prime meridian and angles in degrees, false eastings and northings
// in the linear unit); a projection the keys cannot express as a user-defined model whose PCS
// citation holds the system's ESRI well-known text. No system (or the unknown one) gives the
// header alone.
GeoKeyTags GeoKeysOf(TGIS_CSCoordinateSystem* _cs);

}  // namespace formats::tiff
