// The GeoTIFF key directory of a page: its keys listed in the information text, and the
// coordinate system they name or define.

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "formats/raster/tiff/geotiff_projection_codes.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/code_page.h"
#include "foundation/number_text.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

namespace {

constexpr uint16_t kTagModelPixelScale = 33550;
constexpr uint16_t kTagModelTiepoint = 33922;
constexpr uint16_t kTagModelTransformation = 34264;
constexpr uint16_t kTagGeoKeyDirectory = 34735;
constexpr uint16_t kTagGeoDoubleParams = 34736;
constexpr uint16_t kTagGeoAsciiParams = 34737;
// Values listed of a model tag, and values of the parameter tags read.
constexpr size_t kMaxListedValues = 1024;
constexpr size_t kMaxParams = 65535 * 4;
constexpr int kUserDefined = 32767;
constexpr int kRasterPixelIsPoint = 2;
constexpr std::string_view kEsriPeString = "ESRI PE String = ";

enum class KeyKind { Short, SignedShort, Double, Text };

struct KeyInfo {
  const char* label;
  KeyKind kind;
};

const std::map<int, KeyInfo>& Keys() {
  static const std::map<int, KeyInfo> keys = {
      {1024, {"GTModelTypeGeoKey", KeyKind::Short}},
      {1025, {"GTRasterTypeGeoKey", KeyKind::Short}},
      {1026, {"GTCitationGeoKey", KeyKind::Text}},
      {2048, {"GeographicTypeGeoKey", KeyKind::Short}},
      {2049, {"GeogCitationGeoKey", KeyKind::Text}},
      {2050, {"GeogGeodeticDatumGeoKey", KeyKind::Short}},
      {2051, {"GeogPrimeMeridianKey", KeyKind::Short}},
      {2052, {"GeogLinearUnitsGeoKey", KeyKind::Short}},
      {2053, {"GeogLinearUnitSizeGeoKey", KeyKind::Double}},
      {2054, {"GeogAngularUnitsGeoKey", KeyKind::Short}},
      {2055, {"GeogAngularUnitSizeKey", KeyKind::Double}},
      {2056, {"GeogEllipsoidGeoKey", KeyKind::Short}},
      {2057, {"GeogSemiMajorAxisGeoKey", KeyKind::Double}},
      {2058, {"GeogSemiMinorAxisGeoKey", KeyKind::Double}},
      {2059, {"GeogInvFlatteringGeoKey", KeyKind::Double}},
      {2061, {"GeogPrimeMeridianLongGeoKey", KeyKind::Double}},
      {3072, {"ProjectedCSTypeGeoKey", KeyKind::Short}},
      {3073, {"PCSCitationGeoKey", KeyKind::Text}},
      {3074, {"ProjectedGeoKey", KeyKind::Short}},
      {3075, {"ProjCoordTransGeoKey", KeyKind::Short}},
      {3076, {"ProjLinearUnitsGeoKey", KeyKind::Short}},
      {3077, {"ProjLinearUnitSizeGeoKey", KeyKind::Double}},
      {3078, {"ProjStdParallel1GeoKey", KeyKind::Double}},
      {3079, {"ProjStdParallel2GeoKey", KeyKind::Double}},
      {3080, {"ProjNatOriginLongGeoKey", KeyKind::Double}},
      {3081, {"ProjNatOriginLatGeoKey", KeyKind::Double}},
      {3082, {"ProjFalseEastingGeoKey", KeyKind::Double}},
      {3083, {"ProjFalseNorthingGeoKey", KeyKind::Double}},
      {3084, {"ProjFalseOriginLongGeoKey", KeyKind::Double}},
      {3085, {"GeogProjFalseOriginLat", KeyKind::Double}},
      {3086, {"ProjFalseOriginEastingGeoKey", KeyKind::Double}},
      {3087, {"ProjFalseOriginNorthingGeoKey", KeyKind::Double}},
      {3088, {"ProjCenterLongGeoKey", KeyKind::Double}},
      {3089, {"ProjCenterLatGeoKey", KeyKind::Double}},
      {3090, {"ProjCenterEastingGeoKey", KeyKind::Double}},
      {3091, {"ProjProjCenterNorthingGeoKey", KeyKind::Double}},
      {3092, {"ProjScaleAtNatOriginGeoKey", KeyKind::Double}},
      {3093, {"ProjScaleAtCenterGeoKey", KeyKind::Double}},
      {3094, {"ProjAzimuthAngleGeoKey", KeyKind::Double}},
      {3095, {"ProjStraightVertPoleLongGeoKey", KeyKind::Double}},
      {3096, {"ProjRectifiedGridAngleGeoKey", KeyKind::Double}},
      {4096, {"VerticalCSTypeGeoKey", KeyKind::SignedShort}},
      {4097, {"VerticalCitationGeoKey", KeyKind::Text}},
      {4098, {"VerticalDatumGeoKey", KeyKind::SignedShort}},
      {4099, {"GeogVerticalUnits", KeyKind::SignedShort}},
  };
  return keys;
}

// Carriage returns become blanks, line feeds go.
std::string OneLine(const std::string& _text) {
  std::string out;
  for (char c : _text)
    if (c == '\r')
      out += ' ';
    else if (c != '\n')
      out += c;
  return out;
}

bool Given(int _code) { return _code >= 1 && _code <= 32766; }

double Radians(double _degrees) { return _degrees * std::numbers::pi / 180.0; }

// What one key directory says.
struct GeoKeys {
  int modelType = -1;
  int geographic = -1;
  int datum = -1;
  int primeMeridian = 8901;
  int angularUnit = 9102;
  int linearUnit = 9001;
  int ellipsoid = -1;
  int projected = -1;
  int projection = -1;
  int coordTrans = -1;
  // Whether the prime meridian, angular and linear unit codes were given by keys, not defaults.
  bool primeMeridianKey = false;
  bool angularUnitKey = false;
  bool linearUnitKey = false;
  std::map<int, double> doubles;
  std::string pcsCitation;
  // Metres per unit of the projection's linear unit, in which false eastings and northings stand.
  double metresPerUnit = 1;

  std::optional<double> Value(int _key) const {
    const auto it = doubles.find(_key);
    if (it == doubles.end()) return std::nullopt;
    return it->second;
  }
  // The first present of the keys, in radians, or `_default` degrees.
  double Deg(std::initializer_list<int> _keys, double _default = 0) const {
    for (int k : _keys)
      if (auto v = Value(k)) return Radians(*v);
    return Radians(_default);
  }
  double Val(std::initializer_list<int> _keys, double _default = 0) const {
    for (int k : _keys)
      if (auto v = Value(k)) return *v;
    return _default;
  }
  // The first present of the keys, a length in the projection's unit, in metres.
  double Metres(std::initializer_list<int> _keys, double _default = 0) const {
    return Val(_keys, _default) * metresPerUnit;
  }
};

constexpr int kStdParallel1 = 3078, kStdParallel2 = 3079, kNatOriginLong = 3080,
              kNatOriginLat = 3081, kFalseEasting = 3082, kFalseNorthing = 3083,
              kFalseOriginLong = 3084, kFalseOriginLat = 3085, kFalseOriginEasting = 3086,
              kFalseOriginNorthing = 3087, kCenterLong = 3088, kCenterLat = 3089,
              kCenterEasting = 3090, kCenterNorthing = 3091, kScaleAtNatOrigin = 3092,
              kScaleAtCenter = 3093, kAzimuth = 3094, kStraightVertPoleLong = 3095,
              kRectifiedGridAngle = 3096;

// The projection method and parameters a coordinate transformation code defines; the method is
// -1 when the code defines none.
struct Method {
  int code = -1;
  std::string name;
  TGIS_CSProjParameters params;
};

Method MethodOfTransformation(const GeoKeys& _k) {
  Method m;
  const auto start = [&m](int _code, const char* _name) {
    m.code = _code;
    m.name = _name;
    m.params = TGIS_CSProjectedCoordinateSystemList::DefaultParams(_code);
  };
  TGIS_CSProjParameters& p = m.params;
  const auto feFn = [&] {
    p.FalseEasting = _k.Metres({kFalseEasting});
    p.FalseNorthing = _k.Metres({kFalseNorthing});
  };
  const auto origin = [&](std::initializer_list<int> _cm, std::initializer_list<int> _lo) {
    p.CentralMeridian = _k.Deg(_cm);
    p.LatitudeOfOrigin = _k.Deg(_lo);
  };
  const auto scale = [&] { p.ScaleFactor = _k.Val({kScaleAtNatOrigin}, 1); };
  switch (_k.coordTrans) {
    case 1: start(9807, "CT_Transverse_Mercator"); origin({kNatOriginLong}, {kNatOriginLat}); scale(); feFn(); break;
    case 7: {
      const bool sp2 = _k.Value(kCenterLat) || _k.Value(kNatOriginLat) || _k.Value(kStdParallel1);
      if (sp2) start(810033, "CT_Mercator_SP2"); else start(9804, "CT_Mercator");
      p.CentralMeridian = _k.Deg({kCenterLong, kNatOriginLong});
      // A standard parallel of its own key wins over a latitude of origin (0 as GDAL writes it
      // beside the parallel of a two-parallel Mercator).
      p.StandardParallel_1 = _k.Deg({kStdParallel1, kCenterLat, kNatOriginLat});
      scale();
      p.FalseEasting = _k.Metres({kCenterEasting, kFalseEasting});
      p.FalseNorthing = _k.Metres({kCenterNorthing, kFalseNorthing});
      break;
    }
    case 8:
      start(9802, "CT_LambertConfConic_2SP");
      origin({kFalseOriginLong, kNatOriginLong}, {kFalseOriginLat, kNatOriginLat});
      p.StandardParallel_1 = _k.Deg({kStdParallel1});
      p.StandardParallel_2 = _k.Deg({kStdParallel2});
      // The false origin's easting and northing have keys of their own; FE and FN stand in.
      p.FalseEasting = _k.Metres({kFalseOriginEasting, kFalseEasting});
      p.FalseNorthing = _k.Metres({kFalseOriginNorthing, kFalseNorthing});
      break;
    case 3:
    case 9815: {
      // Hotine oblique Mercator: variant A (3) counts its false origin at the natural origin,
      // variant B (9815) at the projection's centre.
      const bool b = _k.coordTrans == 9815;
      if (b) start(9815, "CT_HotineObliqueMercatorAzimuthCenter"); else start(9812, "CT_ObliqueMercator");
      p.LongitudeOfCenter = _k.Deg({kCenterLong, kNatOriginLong});
      p.LatitudeOfCenter = _k.Deg({kCenterLat, kNatOriginLat});
      p.Azimuth = _k.Deg({kAzimuth});
      p.XYPlaneRotation = _k.Deg({kRectifiedGridAngle, kAzimuth});
      p.ScaleFactor = _k.Val({kScaleAtCenter, kScaleAtNatOrigin}, 1);
      if (b) {
        p.FalseEasting = _k.Metres({kCenterEasting, kFalseEasting});
        p.FalseNorthing = _k.Metres({kCenterNorthing, kFalseNorthing});
      } else {
        feFn();
      }
      break;
    }
    case 9: start(9801, "CT_LambertConfConic_1SP"); origin({kNatOriginLong}, {kNatOriginLat}); scale(); feFn(); break;
    case 10: start(9820, "CT_LambertAzimEqualArea"); origin({kCenterLong, kNatOriginLong}, {kCenterLat, kNatOriginLat}); feFn(); break;
    case 11:
      start(9822, "CT_AlbersEqualArea");
      origin({kNatOriginLong}, {kNatOriginLat});
      p.StandardParallel_1 = _k.Deg({kStdParallel1}, 29.5);
      p.StandardParallel_2 = _k.Deg({kStdParallel2}, 45.4);
      feFn();
      break;
    case 12:
      start(810003, "CT_AzimuthalEquidistant");
      p.LongitudeOfCenter = _k.Deg({kCenterLong});
      p.LatitudeOfCenter = _k.Deg({kCenterLat});
      feFn();
      break;
    case 13:
      start(810024, "CT_EquidistantConic");
      p.StandardParallel_1 = _k.Deg({kStdParallel1}, 20);
      p.StandardParallel_2 = _k.Deg({kStdParallel2}, 60);
      p.LongitudeOfCenter = _k.Deg({kCenterLong});
      p.LatitudeOfCenter = _k.Deg({kCenterLat});
      feFn();
      break;
    case 14: start(810057, "CT_Stereographic"); origin({kCenterLong, kNatOriginLong}, {kCenterLat, kNatOriginLat}); scale(); feFn(); break;
    case 15:
      start(9810, "CT_PolarStereographic");
      origin({kStraightVertPoleLong, kNatOriginLong}, {kNatOriginLat});
      p.StandardParallel_1 = _k.Deg({kCenterLat, kNatOriginLat});
      scale();
      feFn();
      break;
    case 16: start(9809, "CT_ObliqueStereographic"); origin({kNatOriginLong}, {kNatOriginLat}); scale(); feFn(); break;
    case 17:
      start(9823, "CT_Equirectangular");
      origin({kCenterLong}, {kCenterLat});
      p.StandardParallel_1 = _k.Deg({kStdParallel1});
      feFn();
      break;
    case 18: start(9806, "CT_CassiniSoldner"); origin({kNatOriginLong}, {kNatOriginLat}); scale(); feFn(); break;
    case 19: start(810028, "CT_Gnomic"); origin({kCenterLong}, {kCenterLat}); feFn(); break;
    case 20: start(810034, "CT_MillerCylindrical"); origin({kCenterLong, kNatOriginLong}, {kCenterLat, kNatOriginLat}); scale(); feFn(); break;
    case 21: start(810058, "CT_Orthographic"); origin({kCenterLong}, {kCenterLat}); feFn(); break;
    case 22: start(9818, "CT_Polyconic"); origin({kNatOriginLong}, {kNatOriginLat}); scale(); feFn(); break;
    case 23: start(810060, "CT_Robinson"); p.CentralMeridian = _k.Deg({kCenterLong, kNatOriginLong}); feFn(); break;
    case 24: start(810025, "CT_Sinusoidal"); p.CentralMeridian = _k.Deg({kCenterLong, kNatOriginLong}); feFn(); break;
    case 25: start(810065, "CT_VanDerGrinten"); p.CentralMeridian = _k.Deg({kCenterLong, kNatOriginLong}); feFn(); break;
    case 26:
      start(9811, "CT_NewZealandMapGrid");
      p.CentralMeridian = _k.Deg({kNatOriginLong}, 173);
      p.LatitudeOfOrigin = _k.Deg({kNatOriginLat}, -41);
      p.FalseEasting = _k.Value(kFalseEasting) ? _k.Metres({kFalseEasting}) : 2510000;
      p.FalseNorthing = _k.Value(kFalseNorthing) ? _k.Metres({kFalseNorthing}) : 6023150;
      break;
    case 27: start(9808, "CT_TransvMercator_SouthOrientated"); origin({kNatOriginLong}, {kNatOriginLat}); scale(); feFn(); break;
    case 28:
      start(810012, "CT_CylindricalEqualArea");
      p.CentralMeridian = _k.Deg({kNatOriginLong});
      p.StandardParallel_1 = _k.Deg({kStdParallel1});
      feFn();
      break;
    case -1: {
      // No transformation key: the projection code names an EPSG system whose method is used.
      const int epsg = formats::tiff::EpsgOfProjectionCode(_k.projection);
      TGIS_CSProjectedCoordinateSystem* pcs =
          epsg > 0 ? GisCSProjectedCoordinateSystemList()->ByEPSG(epsg) : nullptr;
      if (pcs) {
        m.code = pcs->ProjectionEPSG();
        m.params = pcs->ProjectionParams().GetParameters();
      }
      break;
    }
    default:
      break;
  }
  return m;
}

TGIS_CSProjectedCoordinateSystem* BuildProjectedCS(const GeoKeys& _k,
                                                   TGIS_CSGeographicCoordinateSystem& _g,
                                                   const TGIS_CSUnits& _u) {
  const Method m = MethodOfTransformation(_k);
  if (m.code < 0) return nullptr;
  const std::string citation = OneLine(_k.pcsCitation);
  const std::string name = _k.pcsCitation.size() >= 6 && _k.pcsCitation.size() <= 99
                               ? citation
                               : m.name + "_" + _g.WKT();
  return GisCSProjectedCoordinateSystemList()->Prepare(-1, name, _g.EPSG(), _u.EPSG(), m.code,
                                                       m.params);
}

// Why the keys of a model type name no system: the first code no registry holds.
std::string UnknownCodes(const GeoKeys& _k) {
  const auto unknown = [](const char* _key, int _code) {
    return std::string("unknown ") + _key + " " + std::to_string(_code);
  };
  if (Given(_k.projected) && !GisCSProjectedCoordinateSystemList()->ByEPSG(_k.projected))
    return unknown("ProjectedCSTypeGeoKey", _k.projected);
  if (Given(_k.geographic) && !GisCSGeographicCoordinateSystemList()->ByEPSG(_k.geographic))
    return unknown("GeographicTypeGeoKey", _k.geographic);
  if (Given(_k.datum) && !GisCSDatumList()->ByEPSG(_k.datum))
    return unknown("GeogGeodeticDatumGeoKey", _k.datum);
  if (Given(_k.ellipsoid) && !GisCSEllipsoidList()->ByEPSG(_k.ellipsoid))
    return unknown("GeogEllipsoidGeoKey", _k.ellipsoid);
  if (Given(_k.primeMeridian) && !GisCSPrimeMeridianList()->ByEPSG(_k.primeMeridian))
    return unknown("GeogPrimeMeridianKey", _k.primeMeridian);
  if (Given(_k.angularUnit) && !GisCSUnitsList()->ByEPSG(_k.angularUnit))
    return unknown("GeogAngularUnitsGeoKey", _k.angularUnit);
  if (Given(_k.linearUnit) && !GisCSUnitsList()->ByEPSG(_k.linearUnit))
    return unknown("ProjLinearUnitsGeoKey", _k.linearUnit);
  if (_k.coordTrans >= 0 && MethodOfTransformation(_k).code < 0)
    return unknown("ProjCoordTransGeoKey", _k.coordTrans);
  if (_k.projection >= 0 && _k.coordTrans < 0 && MethodOfTransformation(_k).code < 0)
    return unknown("ProjectionGeoKey", _k.projection);
  return _k.modelType == 1 ? "no projected system or projection named"
                           : "no geographic system or datum named";
}

}  // namespace

void TGIS_LayerTIFF::ReadGeoKeys() {
  FFileInfoGeoTIFF.clear();
  pixelIsPoint = false;
  std::string& info = FFileInfoGeoTIFF;
  const bool hasDirectory = FindTag(kTagGeoKeyDirectory) >= 0;
  if (hasDirectory) info += "\r\n\r\nGEOTIFF:";
  const auto listDoubles = [&](uint16_t _tag, const char* _label) {
    if (FindTag(_tag) < 0) return;
    info += std::string("\r\n") + _label + " =";
    for (double v : TagDoubles(_tag, kMaxListedValues)) info += " " + GisFloatToDotStr(v);
  };
  listDoubles(kTagModelTiepoint, "ModelTiePointTag");
  listDoubles(kTagModelTransformation, "ModelTransformationTag");
  listDoubles(kTagModelPixelScale, "ModelPixelScaleTag");
  if (!hasDirectory) return;

  const std::vector<uint64_t> dir = TagNumbers(kTagGeoKeyDirectory, kMaxParams);
  const std::vector<double> doubles = TagDoubles(kTagGeoDoubleParams, kMaxParams);
  std::vector<uint8_t> ascii = TagBytes(kTagGeoAsciiParams, kMaxParams);
  for (size_t i = 0; i < ascii.size(); ++i)
    if (ascii[i] == 0) {
      ascii.resize(i);
      break;
    }
  if (dir.size() <= 4) return;

  GeoKeys k;
  // The first number of a definition that no formula can use: the system is refused whole.
  std::string unusableKey;
  for (size_t i = 4; i + 3 < dir.size(); i += 4) {
    const int id = static_cast<int>(dir[i]);
    const uint64_t count = dir[i + 2];
    const uint64_t value = dir[i + 3];
    if (id == 0 || id == 2060) continue;
    const auto found = Keys().find(id);
    if (found == Keys().end()) {
      info += "\r\nUnknown = " + std::to_string(id);
      continue;
    }
    const KeyInfo& key = found->second;
    std::string text;
    if (key.kind == KeyKind::Short) {
      text = std::to_string(value);
    } else if (key.kind == KeyKind::SignedShort) {
      text = std::to_string(static_cast<int16_t>(value));
    } else if (key.kind == KeyKind::Double) {
      if (value >= doubles.size()) continue;  // outside the parameters: skipped
      k.doubles[id] = doubles[value];
      text = GisFloatToDotStr(doubles[value]);
      if (!std::isfinite(doubles[value]) && unusableKey.empty())
        unusableKey = std::string(key.label) + " " + text;
    } else {
      if (count < 1 || value > ascii.size() || count - 1 > ascii.size() - value) continue;
      const std::vector<uint8_t> part(ascii.begin() + static_cast<std::ptrdiff_t>(value),
                                      ascii.begin() + static_cast<std::ptrdiff_t>(value + count - 1));
      text = GisAnsiBytesToStr(part);
      if (id == 3073) k.pcsCitation = text;
      text = OneLine(text);
    }
    info += std::string("\r\n") + key.label + " = " + text;
    const int code = static_cast<int>(value);
    switch (id) {
      case 1024: k.modelType = code; break;
      case 1025: pixelIsPoint = code == kRasterPixelIsPoint; break;
      case 2048: k.geographic = code; break;
      case 2050: k.datum = code; break;
      case 2051: k.primeMeridian = code; k.primeMeridianKey = true; break;
      case 2054: k.angularUnit = code; k.angularUnitKey = true; break;
      case 2056: k.ellipsoid = code; break;
      case 3072: k.projected = code; break;
      case 3074: k.projection = code; break;
      case 3075: k.coordTrans = code; break;
      case 3076: k.linearUnit = code; k.linearUnitKey = true; break;
      default: break;
    }
    // A user-defined transformation is one this reader cannot build: the rest is not read.
    if (id == 3075 && code == kUserDefined) {
      RefuseGeoKeys("a user-defined coordinate transformation (ProjCoordTransGeoKey 32767)");
      return;
    }
  }
  if (!unusableKey.empty()) {
    RefuseGeoKeys("the key " + unusableKey + ", which no formula can use");
    return;
  }

  TGIS_CSCoordinateSystem* result = nullptr;
  try {
    const auto unit = [&](int _code, std::optional<double> _size, const char* _name,
                          TGIS_CSUnitsType _type) -> TGIS_CSUnits* {
      if (Given(_code)) return GisCSUnitsList()->ByEPSG(_code);
      if (_size) return GisCSUnitsList()->Prepare(-1, _name, "", _type, *_size);
      return nullptr;
    };
    TGIS_CSUnits* angular =
        unit(k.angularUnit, k.Value(2055), "Custom_Angular", gisCSUnitsTypeAngular);
    TGIS_CSUnits* linear = unit(k.linearUnit, k.Value(3077), "Custom_Linear", gisCSUnitsTypeLinear);
    if (linear) k.metresPerUnit = linear->Factor();

    TGIS_CSEllipsoid* ellipsoid = nullptr;
    if (Given(k.ellipsoid)) {
      ellipsoid = GisCSEllipsoidList()->ByEPSG(k.ellipsoid);
    } else if (auto a = k.Value(2057)) {
      double invFlattening = 0;
      if (auto b = k.Value(2058))
        invFlattening = *a == *b ? 0 : *a / (*a - *b);  // equal axes: a sphere
      else if (auto f = k.Value(2059))
        invFlattening = *f;
      // An ellipsoid without a finite positive size places nothing: no system, as for a .prj.
      if (!std::isfinite(*a) || *a <= 0 || !std::isfinite(invFlattening) || invFlattening < 0) {
        RefuseGeoKeys("an ellipsoid of semi-major axis " + GisFloatToDotStr(*a) +
                      " and inverse flattening " + GisFloatToDotStr(invFlattening));
        return;
      }
      ellipsoid = GisCSEllipsoidList()->Prepare(-1, "Custom_Ellipsoid", *a, invFlattening);
    }
    // A meridian given by its longitude alone (in the angular unit) is no less given than by a
    // code: only with neither is it Greenwich.
    TGIS_CSPrimeMeridian* meridian = nullptr;
    const std::optional<double> meridianLongitude = k.Value(2061);
    if (Given(k.primeMeridian) && (k.primeMeridianKey || !meridianLongitude)) {
      meridian = GisCSPrimeMeridianList()->ByEPSG(k.primeMeridian);
    } else if (meridianLongitude) {
      const double radiansPerUnit = angular ? angular->Factor() : Radians(1);
      meridian = GisCSPrimeMeridianList()->Prepare(-1, "Custom_Primem",
                                                   *meridianLongitude * radiansPerUnit);
      k.primeMeridianKey = true;
    }
    TGIS_CSDatum* datum = nullptr;
    if (Given(k.datum))
      datum = GisCSDatumList()->ByEPSG(k.datum);
    else if (ellipsoid)
      datum = GisCSDatumList()->Prepare(-1, "Based_on_" + ellipsoid->WKT(), ellipsoid->EPSG(), 0);

    TGIS_CSGeographicCoordinateSystem* geographic =
        Given(k.geographic) ? GisCSGeographicCoordinateSystemList()->ByEPSG(k.geographic) : nullptr;
    if (datum && meridian && angular) {
      // Components named by keys of their own win over those of the named system.
      if (geographic && ((Given(k.datum) && geographic->Datum()->EPSG() != datum->EPSG()) ||
                         (k.primeMeridianKey && geographic->PrimeMeridian()->EPSG() != meridian->EPSG()) ||
                         (k.angularUnitKey && geographic->Units()->EPSG() != angular->EPSG())))
        geographic = nullptr;
      if (!geographic)
        geographic = GisCSGeographicCoordinateSystemList()->Prepare(
            -1, "Custom_GCS_" + datum->WKT(), datum->EPSG(), meridian->EPSG(), angular->EPSG());
    }

    TGIS_CSProjectedCoordinateSystem* projected =
        Given(k.projected) ? GisCSProjectedCoordinateSystemList()->ByEPSG(k.projected) : nullptr;
    const auto redefine = [&](TGIS_CSProjectedCoordinateSystem* _pcs, int _geographic, int _unit) {
      return GisCSProjectedCoordinateSystemList()->Prepare(
          -1, "Custom_PCS_" + _pcs->WKT(), _geographic, _unit, _pcs->ProjectionEPSG(),
          _pcs->ProjectionParams().GetParameters());
    };
    if (projected && geographic && Given(k.geographic) &&
        projected->Geocs()->EPSG() != geographic->EPSG())
      projected = redefine(projected, geographic->EPSG(), projected->Units()->EPSG());
    if (projected && linear && k.linearUnitKey && Given(k.linearUnit) &&
        projected->Units()->EPSG() != linear->EPSG())
      projected = redefine(projected, projected->Geocs()->EPSG(), linear->EPSG());
    // A system the keys cannot express (Krovak, the auxiliary sphere's Mercator) is written by
    // GDAL as an ESRI well-known text in the citation, beside keys that only approximate it; the
    // text wins over keys that define the system themselves.
    TGIS_CSCoordinateSystem* citedSystem = nullptr;
    if (!Given(k.projected) && k.pcsCitation.starts_with(kEsriPeString))
      citedSystem = TGIS_CSFactory::ByWKT(std::string_view(k.pcsCitation).substr(kEsriPeString.size()));
    if (citedSystem && !dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(citedSystem))
      citedSystem = nullptr;
    if (!projected && geographic && linear && !citedSystem)
      projected = BuildProjectedCS(k, *geographic, *linear);

    if (citedSystem && (k.modelType == 1 || k.modelType == kUserDefined))
      result = citedSystem;
    else if (k.modelType == 1)
      result = projected;
    else if (k.modelType == 2)
      result = geographic;
    if (!result && (k.modelType == 1 || k.modelType == 2)) {
      RefuseGeoKeys(UnknownCodes(k));
      return;
    }
  } catch (const std::exception& e) {
    // Codes or definitions the registries cannot build leave the picture without a system.
    RefuseGeoKeys(e.what());
    return;
  }
  SetCS(result);
}

void TGIS_LayerTIFF::RefuseGeoKeys(const std::string& _reason) {
  SetCS(nullptr);
  NoteDataFault("the GeoTIFF keys define no usable coordinate system (" + _reason +
                "); the picture has none");
}
