// The end of a written TIFF: colour map, tile lists, GeoTIFF keys and model tags, then the image
// file directory, whose offset goes into the header; the file then replaces the target.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/fixed_palettes.h"
#include "formats/raster/tiff/file_tiff.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/projection_parameters.h"
#include "geodesy/units.h"

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;
constexpr uint16_t kAscii = 2;
constexpr uint16_t kDouble = 12;
constexpr uint16_t kUserDefined = 32767;
constexpr uint16_t kDoubleParams = 34736;
constexpr uint16_t kAsciiParams = 34737;

// EPSG projection methods and the GeoTIFF coordinate transformation codes they have.
struct MethodCode {
  int method;
  uint16_t transformation;
};
constexpr MethodCode kMethods[] = {
    {9801, 9}, {9817, 9}, {9802, 8}, {9803, 8}, {9804, 7}, {9805, 7}, {9841, 7}, {9806, 18},
    {9807, 1}, {9808, 27}, {9809, 16}, {9810, 15}, {9829, 15}, {9830, 15}, {9811, 26},
    {9812, 3}, {9814, 3}, {9815, 3}, {9818, 22}, {9819, 0}, {9823, 0}, {9820, 10}, {9821, 10},
    {9822, 11},
};

uint16_t TransformationCode(int _method) {
  for (const MethodCode& m : kMethods)
    if (m.method == _method) return m.transformation;
  return kUserDefined;
}

uint16_t Code(int _epsg) {
  return _epsg >= 1 && _epsg <= 65534 ? static_cast<uint16_t>(_epsg) : kUserDefined;
}

// Projection parameters and their keys; angles are written in degrees.
struct ParameterKey {
  uint16_t key;
  TGIS_CSProjParameter parameter;
  bool angle;
};
constexpr ParameterKey kParameterKeys[] = {
    {3078, gppStandardParallel_1, true}, {3079, gppStandardParallel_2, true},
    {3080, gppCentralMeridian, true},    {3081, gppLatitudeOfOrigin, true},
    {3082, gppFalseEasting, false},      {3083, gppFalseNorthing, false},
    {3084, gppCentralMeridian, true},    {3085, gppLatitudeOfOrigin, true},
    {3092, gppScaleFactor, false},       {3094, gppAzimuth, true},
};

std::optional<double> StoredParameter(const TGIS_CSProjParametersInternal& _p,
                                      TGIS_CSProjParameter _which) {
  const uint8_t id = TGIS_CSProjParametersInternal::StoreId(_which);
  for (const TGIS_CSProjParametersInternalElement& e : _p.ar)
    if (e.Id == id && !std::isnan(e.Value)) return e.Value;
  return std::nullopt;
}

}  // namespace

void TGIS_FileTIFF::WriteGeoKeys(std::vector<DirectoryEntry>& _entries) {
  std::vector<uint16_t> keys;
  std::vector<double> doubles;
  std::string citation;
  const auto key = [&](uint16_t _id, uint16_t _location, uint16_t _count, uint16_t _value) {
    keys.insert(keys.end(), {_id, _location, _count, _value});
  };
  TGIS_CSCoordinateSystem* cs = CS();
  if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(cs)) {
    // Model and raster type too: readers find no system by 2048 alone.
    key(1024, 0, 1, 2);
    key(1025, 0, 1, 1);
    key(2048, 0, 1, Code(geographic->EPSG()));
  } else if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(cs)) {
    const bool own = projected->EPSG() < 1 || projected->EPSG() > 65534;
    const TGIS_CSGeographicCoordinateSystem* geocs = projected->Geocs();
    const TGIS_CSDatum* datum = geocs != nullptr ? geocs->Datum() : nullptr;
    key(1024, 0, 1, 1);
    key(1025, 0, 1, 1);
    key(2048, 0, 1, own || geocs == nullptr ? kUserDefined : Code(geocs->EPSG()));
    key(2050, 0, 1, own || datum == nullptr ? kUserDefined : Code(datum->EPSG()));
    key(2054, 0, 1, 9102);
    key(2056, 0, 1,
        datum != nullptr && datum->Ellipsoid() != nullptr ? Code(datum->Ellipsoid()->EPSG())
                                                          : kUserDefined);
    key(3072, 0, 1, own ? kUserDefined : Code(projected->EPSG()));
    const std::string wkt = projected->FullWKT();
    if (!wkt.empty()) {
      // The citation ends with "|" as GeoTIFF texts do; the key's count takes it in.
      citation = wkt + "|";
      key(3073, kAsciiParams, static_cast<uint16_t>(std::min<size_t>(citation.size(), 65535)), 0);
    }
    key(3074, 0, 1, kUserDefined);
    key(3075, 0, 1, TransformationCode(projected->ProjectionEPSG()));
    key(3076, 0, 1, projected->Units() != nullptr ? Code(projected->Units()->EPSG()) : kUserDefined);
    for (const ParameterKey& p : kParameterKeys) {
      const std::optional<double> v = StoredParameter(projected->ProjectionParams(), p.parameter);
      if (!v) continue;
      key(p.key, kDoubleParams, 1, static_cast<uint16_t>(doubles.size()));
      doubles.push_back(p.angle ? *v * 180 / std::numbers::pi : *v);
    }
  }
  const uint16_t count = static_cast<uint16_t>(keys.size() / 4);
  const uint16_t header[4] = {1, 1, 0, count};
  _entries.push_back({34735, kShort, static_cast<uint32_t>(4 * (count + 1)), Position()});
  std::vector<uint8_t> bytes(2 * (4 + keys.size()));
  std::memcpy(bytes.data(), header, sizeof header);
  if (!keys.empty()) std::memcpy(bytes.data() + sizeof header, keys.data(), 2 * keys.size());
  Append(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (!doubles.empty()) {
    _entries.push_back({kDoubleParams, kDouble, static_cast<uint32_t>(doubles.size()), Position()});
    Append(doubles.data(), static_cast<int64_t>(8 * doubles.size()));
  }
  if (!citation.empty()) {
    _entries.push_back({kAsciiParams, kAscii, static_cast<uint32_t>(citation.size()), Position()});
    Append(citation.data(), static_cast<int64_t>(citation.size()));
  }
}

void TGIS_FileTIFF::Complete() {
  // The end data follows the image data (plain rows may not have reached its end).
  const int64_t dataEnd = kOffsetStrip + byteLineWidth * FHeight;
  try {
    if (compression != gisCompressionTypeLZW)
      fileStream->SetPosition(std::max<int64_t>(fileStream->Position(), dataEnd));
  } catch (const std::exception&) {
    WriteFailed();
  }
  std::vector<DirectoryEntry> entries = {
      {254, kLong, 1, 0},
      {256, kLong, 1, static_cast<uint32_t>(FWidth)},
      {257, kLong, 1, static_cast<uint32_t>(FHeight)},
      {258, kShort, 1, 0},
      {259, kShort, 1, compression == gisCompressionTypeLZW ? 5u : 1u},
      {262, kShort, 1, 0},
      {277, kShort, 1, 1},
      {282, kRational, 1, kOffsetXRes},
      {283, kRational, 1, kOffsetYRes},
      {284, kShort, 1, 1},
      {296, kShort, 1, 2},
      {305, kAscii, 8, kOffsetSoftware},
  };
  const auto set = [&](uint16_t _tag, uint32_t _count, uint32_t _value) {
    for (DirectoryEntry& e : entries)
      if (e.tag == _tag) e = {e.tag, e.type, _count, _value};
  };
  switch (FPixelFormat) {
    case pf1bit: set(258, 1, 1); set(262, 1, 1); break;
    case pf4bit: set(258, 1, 4); set(262, 1, 3); break;
    case pf8bit: set(258, 1, 8); set(262, 1, 3); break;
    default:
      set(258, 3, kOffsetBitsPerSample);
      set(262, 1, 2);
      set(277, 1, 3);
      break;
  }
  if (isPalette) {
    const auto palette = FixedPalette(FPixelFormat);
    const size_t n = palette.size();
    std::vector<uint16_t> map(3 * n);
    for (size_t i = 0; i < n; ++i) {
      map[i] = static_cast<uint16_t>(palette[i].R * 257);
      map[n + i] = static_cast<uint16_t>(palette[i].G * 257);
      map[2 * n + i] = static_cast<uint16_t>(palette[i].B * 257);
    }
    entries.push_back({320, kShort, static_cast<uint32_t>(3 * n), Position()});
    Append(map.data(), static_cast<int64_t>(2 * map.size()));
  }
  const bool lzw = compression == gisCompressionTypeLZW;
  if (!lzw) {
    entries.push_back({278, kLong, 1, static_cast<uint32_t>(FHeight)});
    entries.push_back({279, kLong, 1, static_cast<uint32_t>(byteLineWidth * FHeight)});
    entries.push_back({273, kLong, 1, kOffsetStrip});
  } else {
    if (FPixelFormat == pf24bit) entries.push_back({317, kShort, 1, 2});
    if (!isTiled || numberOfTiles < 2) {
      entries.push_back({278, kLong, 1, static_cast<uint32_t>(FHeight)});
      entries.push_back({279, kLong, 1, tileBytes.empty() ? 0 : tileBytes[0]});
      entries.push_back({273, kLong, 1, tileOffsets.empty() ? kOffsetStrip : tileOffsets[0]});
    } else {
      entries.push_back({322, kShort, 1, static_cast<uint32_t>(tileWidth)});
      entries.push_back({323, kShort, 1, static_cast<uint32_t>(tileLength)});
      entries.push_back({324, kLong, static_cast<uint32_t>(numberOfTiles), Position()});
      Append(tileOffsets.data(), static_cast<int64_t>(4 * tileOffsets.size()));
      entries.push_back({325, kLong, static_cast<uint32_t>(numberOfTiles), Position()});
      Append(tileBytes.data(), static_cast<int64_t>(4 * tileBytes.size()));
    }
  }
  WriteGeoKeys(entries);
  const double tiepoint[6] = {0, 0, 0, writeExt.XMin, writeExt.YMax, 0};
  entries.push_back({33922, kDouble, 6, Position()});
  Append(tiepoint, sizeof tiepoint);
  const double scale[3] = {(writeExt.XMax - writeExt.XMin) / FWidth,
                           (writeExt.YMax - writeExt.YMin) / FHeight, 0};
  entries.push_back({33550, kDouble, 3, Position()});
  Append(scale, sizeof scale);

  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& _a, const DirectoryEntry& _b) { return _a.tag < _b.tag; });
  const uint32_t offsetDir = Position();
  std::vector<uint8_t> dir(2 + 12 * entries.size() + 4, 0);
  const uint16_t n = static_cast<uint16_t>(entries.size());
  std::memcpy(dir.data(), &n, 2);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = dir.data() + 2 + 12 * i;
    std::memcpy(e, &entries[i].tag, 2);
    std::memcpy(e + 2, &entries[i].type, 2);
    std::memcpy(e + 4, &entries[i].count, 4);
    if (entries[i].type == kShort && entries[i].count == 1) {
      const uint16_t v = static_cast<uint16_t>(entries[i].value);
      std::memcpy(e + 8, &v, 2);
    } else {
      std::memcpy(e + 8, &entries[i].value, 4);
    }
  }
  Append(dir.data(), static_cast<int64_t>(dir.size()));
  Position();
  WriteAt(4, &offsetDir, 4);
  try {
    fileStream.reset();
    save->Commit();
  } catch (const std::exception&) {
    WriteFailed();
  }
}
