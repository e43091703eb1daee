#include "formats/raster/tiff/geotiff_key_writer.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <string_view>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/tiff/geotiff_keys.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

namespace formats::tiff {

namespace {

// What a parameter key holds of the projection.
enum class Role {
  None,
  // The longitude of the origin or centre, from the prime meridian, in degrees.
  OriginLongitude,
  OriginLatitude,
  StandardParallel1,
  StandardParallel2,
  Scale,
  // In the linear unit.
  FalseEasting,
  FalseNorthing,
  Azimuth,
  // The rectified grid angle: the plane rotation where the method has one, else the azimuth.
  GridAngle,
  // The azimuth, which the method's grid angle equals.
  AzimuthAsGridAngle,
};

struct KeyRole {
  GeoKey key;
  Role role;
};

// A projection method the keys express: its EPSG (or registry) codes, its coordinate
// transformation and its keys as GDAL writes them. Methods that are only near one of these (the
// Belgian Lambert conic, the near-conformal conic) are not among them.
struct MethodKeys {
  std::array<int, 4> methods;
  int transformation;
  std::array<KeyRole, 7> keys;
};

using enum Role;

constexpr std::array<KeyRole, 7> kNaturalOriginWithScale = {{{kProjNatOriginLong, OriginLongitude},
                                                             {kProjNatOriginLat, OriginLatitude},
                                                             {kProjScaleAtNatOrigin, Scale},
                                                             {kProjFalseEasting, FalseEasting},
                                                             {kProjFalseNorthing, FalseNorthing}}};
constexpr std::array<KeyRole, 7> kNaturalOrigin = {{{kProjNatOriginLong, OriginLongitude},
                                                    {kProjNatOriginLat, OriginLatitude},
                                                    {kProjFalseEasting, FalseEasting},
                                                    {kProjFalseNorthing, FalseNorthing}}};
constexpr std::array<KeyRole, 7> kCentre = {{{kProjCenterLong, OriginLongitude},
                                             {kProjCenterLat, OriginLatitude},
                                             {kProjFalseEasting, FalseEasting},
                                             {kProjFalseNorthing, FalseNorthing}}};
constexpr std::array<KeyRole, 7> kCentralMeridian = {{{kProjCenterLong, OriginLongitude},
                                                      {kProjFalseEasting, FalseEasting},
                                                      {kProjFalseNorthing, FalseNorthing}}};
constexpr std::array<KeyRole, 7> kHotine = {{{kProjCenterLong, OriginLongitude},
                                             {kProjCenterLat, OriginLatitude},
                                             {kProjAzimuthAngle, Azimuth},
                                             {kProjRectifiedGridAngle, GridAngle},
                                             {kProjScaleAtCenter, Scale},
                                             {kProjFalseEasting, FalseEasting},
                                             {kProjFalseNorthing, FalseNorthing}}};

constexpr MethodKeys kMethods[] = {
    {{9807, 810062}, kCTTransverseMercator, kNaturalOriginWithScale},
    {{9808}, kCTTransvMercatorSouthOriented, kNaturalOriginWithScale},
    {{9801}, kCTLambertConfConic1SP, kNaturalOriginWithScale},
    {{9809, 810057}, kCTObliqueStereographic, kNaturalOriginWithScale},
    {{9818, 810059}, kCTPolyconic, kNaturalOriginWithScale},
    {{9806}, kCTCassiniSoldner, kNaturalOrigin},
    {{9811}, kCTNewZealandMapGrid, kNaturalOrigin},
    {{9802, 810031},
     kCTLambertConfConic2SP,
     {{{kProjStdParallel1, StandardParallel1},
       {kProjStdParallel2, StandardParallel2},
       {kProjFalseOriginLong, OriginLongitude},
       {kProjFalseOriginLat, OriginLatitude},
       {kProjFalseOriginEasting, FalseEasting},
       {kProjFalseOriginNorthing, FalseNorthing}}}},
    {{9804}, kCTMercator, kNaturalOriginWithScale},
    {{9805, 810033},
     kCTMercator,
     {{{kProjStdParallel1, StandardParallel1},
       {kProjNatOriginLong, OriginLongitude},
       {kProjNatOriginLat, OriginLatitude},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{9810},
     kCTPolarStereographic,
     {{{kProjNatOriginLat, OriginLatitude},
       {kProjStraightVertPoleLong, OriginLongitude},
       {kProjScaleAtNatOrigin, Scale},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    // The latitude of true scale stands where variant A has its pole.
    {{9829},
     kCTPolarStereographic,
     {{{kProjNatOriginLat, StandardParallel1},
       {kProjStraightVertPoleLong, OriginLongitude},
       {kProjScaleAtNatOrigin, Scale},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{9812, 810130}, kCTObliqueMercator, kHotine},
    {{9815}, kCTHotineObliqueMercatorAzimuthCenter, kHotine},
    {{810132},
     kCTHotineObliqueMercatorAzimuthCenter,
     {{{kProjCenterLong, OriginLongitude},
       {kProjCenterLat, OriginLatitude},
       {kProjAzimuthAngle, Azimuth},
       {kProjRectifiedGridAngle, AzimuthAsGridAngle},
       {kProjScaleAtCenter, Scale},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{9820, 9821, 1027}, kCTLambertAzimEqualArea, kCentre},
    {{9822, 810001},
     kCTAlbersEqualArea,
     {{{kProjStdParallel1, StandardParallel1},
       {kProjStdParallel2, StandardParallel2},
       {kProjNatOriginLong, OriginLongitude},
       {kProjNatOriginLat, OriginLatitude},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{9823, 1028, 1029, 810131},
     kCTEquirectangular,
     {{{kProjStdParallel1, StandardParallel1},
       {kProjCenterLong, OriginLongitude},
       {kProjCenterLat, OriginLatitude},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{810003}, kCTAzimuthalEquidistant, kCentre},
    {{810024},
     kCTEquidistantConic,
     {{{kProjStdParallel1, StandardParallel1},
       {kProjStdParallel2, StandardParallel2},
       {kProjNatOriginLong, OriginLongitude},
       {kProjNatOriginLat, OriginLatitude},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{810054},
     kCTStereographic,
     {{{kProjCenterLong, OriginLongitude},
       {kProjCenterLat, OriginLatitude},
       {kProjScaleAtNatOrigin, Scale},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
    {{810028}, kCTGnomonic, kCentre},
    {{810034}, kCTMillerCylindrical, kCentre},
    {{810058}, kCTOrthographic, kCentre},
    {{810060}, kCTRobinson, kCentralMeridian},
    {{810025}, kCTSinusoidal, kCentralMeridian},
    {{810065}, kCTVanDerGrinten, kCentralMeridian},
    {{810012, 810126},
     kCTCylindricalEqualArea,
     {{{kProjStdParallel1, StandardParallel1},
       {kProjNatOriginLong, OriginLongitude},
       {kProjFalseEasting, FalseEasting},
       {kProjFalseNorthing, FalseNorthing}}}},
};

// A code the EPSG registry may hold, as the keys' 16 bits can carry it.
bool Coded(int _epsg) { return _epsg >= 1 && _epsg < kUserDefined; }

double Degrees(double _radians) { return _radians * 180 / std::numbers::pi; }

// The keys of the method of `_pcs`; null when the keys cannot express it.
const MethodKeys* KeysOfMethod(const TGIS_CSProjectedCoordinateSystem& _pcs) {
  int code = _pcs.ProjectionEPSG();
  // A Mercator without a standard parallel is defined by its scale: the one-parallel Mercator.
  if ((code == 9805 || code == 810033) && _pcs.ProjectionParams().Get(gppStandardParallel_1) == 0)
    code = 9804;
  for (const MethodKeys& m : kMethods)
    for (const int method : m.methods)
      if (method != 0 && method == code) return &m;
  return nullptr;
}

// The system's text as an ESRI PE string holds it: without authority nodes, which peers look up in
// place of the text (an ESRI system's code is no EPSG code they hold).
std::string EsriPeText(const std::string& _wkt) {
  constexpr std::string_view kAuthority = ",AUTHORITY[";
  std::string text;
  size_t at = 0;
  for (size_t found; (found = _wkt.find(kAuthority, at)) != std::string::npos;) {
    text.append(_wkt, at, found - at);
    // An authority holds two quoted texts and no brackets of its own.
    const size_t end = _wkt.find(']', found);
    at = end == std::string::npos ? _wkt.size() : end + 1;
  }
  text.append(_wkt, at);
  return std::string(kEsriPeString) + text;
}

class KeyDirectory {
 public:
  void Short(GeoKey _key, int _value) { keys[_key] = {0, 1, static_cast<uint16_t>(_value)}; }
  void Double(GeoKey _key, double _value) {
    keys[_key] = {kTagGeoDoubleParams, 1, static_cast<uint16_t>(tags.doubles.size())};
    tags.doubles.push_back(_value);
  }
  void Text(GeoKey _key, const std::string& _text) {
    const std::string stored = _text + kAsciiSeparator;
    keys[_key] = {kTagGeoAsciiParams, static_cast<uint16_t>(stored.size()),
                  static_cast<uint16_t>(tags.ascii.size())};
    tags.ascii += stored;
  }
  // A code, or the user-defined mark and the value that defines the item.
  void CodeOr(GeoKey _key, int _code, GeoKey _definingKey, double _definingValue) {
    if (Coded(_code)) {
      Short(_key, _code);
    } else {
      Short(_key, kUserDefined);
      Double(_definingKey, _definingValue);
    }
  }
  GeoKeyTags Finish() {
    tags.directory = {1, 1, 0, static_cast<uint16_t>(keys.size())};
    for (const auto& [key, entry] : keys)
      tags.directory.insert(tags.directory.end(), {key, entry[0], entry[1], entry[2]});
    return std::move(tags);
  }

 private:
  std::map<uint16_t, std::array<uint16_t, 3>> keys;
  GeoKeyTags tags;
};

int AngularUnitCode(const TGIS_CSUnits& _unit) {
  return _unit.EPSG() == 9122 ? kAngularDegree : _unit.EPSG();
}

// The geographic system: by its code alone (its unit too is the code's), else by its
// components.
void WriteGeographic(KeyDirectory& _keys, const TGIS_CSGeographicCoordinateSystem& _gcs) {
  if (Coded(_gcs.EPSG())) {
    _keys.Short(kGeographicType, _gcs.EPSG());
    return;
  }
  const TGIS_CSUnits& unit = *_gcs.Units();
  _keys.CodeOr(kGeogAngularUnits, AngularUnitCode(unit), kGeogAngularUnitSize, unit.Factor());
  _keys.Short(kGeographicType, kUserDefined);
  const TGIS_CSDatum& datum = *_gcs.Datum();
  _keys.Short(kGeogGeodeticDatum, Coded(datum.EPSG()) ? datum.EPSG() : kUserDefined);
  const TGIS_CSEllipsoid& ellipsoid = *datum.Ellipsoid();
  if (Coded(ellipsoid.EPSG())) {
    _keys.Short(kGeogEllipsoid, ellipsoid.EPSG());
  } else {
    _keys.Short(kGeogEllipsoid, kUserDefined);
    _keys.Double(kGeogSemiMajorAxis, ellipsoid.SemiMajor());
    if (ellipsoid.InverseFlattering() > 0)
      _keys.Double(kGeogInvFlattening, ellipsoid.InverseFlattering());
    else
      _keys.Double(kGeogSemiMinorAxis, ellipsoid.SemiMajor());  // a sphere
  }
  // A meridian without a code is given by its longitude alone, in the angular unit.
  const TGIS_CSPrimeMeridian& meridian = *_gcs.PrimeMeridian();
  if (Coded(meridian.EPSG()))
    _keys.Short(kGeogPrimeMeridian, meridian.EPSG());
  else
    _keys.Double(kGeogPrimeMeridianLong, meridian.Longitude() / unit.Factor());
}

double RoleValue(Role _role, const TGIS_CSProjectedCoordinateSystem& _pcs) {
  const TGIS_CSProjParametersInternal& p = _pcs.ProjectionParams();
  const TGIS_CSProjParameterSet set = _pcs.ProjectionParamsSet();
  const double metresPerUnit = _pcs.Units()->Factor();
  switch (_role) {
    case OriginLongitude:
      return Degrees(
          p.Get(set.Contains(gppCentralMeridian) ? gppCentralMeridian : gppLongitudeOfCenter) -
          _pcs.Geocs()->PrimeMeridian()->Longitude());
    case OriginLatitude:
      return Degrees(
          p.Get(set.Contains(gppLatitudeOfOrigin) ? gppLatitudeOfOrigin : gppLatitudeOfCenter));
    case StandardParallel1:
      return Degrees(p.Get(gppStandardParallel_1));
    case StandardParallel2:
      return Degrees(p.Get(gppStandardParallel_2));
    case Scale:
      return p.Get(gppScaleFactor);
    case FalseEasting:
      return p.Get(gppFalseEasting) / metresPerUnit;
    case FalseNorthing:
      return p.Get(gppFalseNorthing) / metresPerUnit;
    case Azimuth:
    case AzimuthAsGridAngle:
      return Degrees(p.Get(gppAzimuth));
    case GridAngle:
      return Degrees(p.Get(set.Contains(gppXYPlaneRotation) ? gppXYPlaneRotation : gppAzimuth));
    case None:
      break;
  }
  return 0;
}

void WriteProjected(KeyDirectory& _keys, TGIS_CSProjectedCoordinateSystem& _pcs) {
  const TGIS_CSUnits& unit = *_pcs.Units();
  _keys.CodeOr(kProjLinearUnits, unit.EPSG(), kProjLinearUnitSize, unit.Factor());
  if (Coded(_pcs.EPSG())) {
    // The code alone: any parameter key beside it would be a second definition to compare.
    _keys.Short(kGTModelType, kModelProjected);
    _keys.Short(kProjectedCSType, _pcs.EPSG());
    return;
  }
  WriteGeographic(_keys, *_pcs.Geocs());
  const MethodKeys* method = KeysOfMethod(_pcs);
  if (!method) {
    // Peers take the citation's text only under a user-defined model type.
    _keys.Short(kGTModelType, kUserDefined);
    _keys.Text(kPCSCitation, EsriPeText(_pcs.FullWKT()));
    return;
  }
  _keys.Short(kGTModelType, kModelProjected);
  _keys.Short(kProjectedCSType, kUserDefined);
  _keys.Short(kProjection, kUserDefined);
  _keys.Short(kProjCoordTrans, method->transformation);
  for (const KeyRole& k : method->keys)
    if (k.role != None) _keys.Double(k.key, RoleValue(k.role, _pcs));
}

}  // namespace

GeoKeyTags GeoKeysOf(TGIS_CSCoordinateSystem* _cs) {
  KeyDirectory keys;
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(_cs)) {
    keys.Short(kGTRasterType, kRasterPixelIsArea);
    WriteProjected(keys, *projected);
  } else if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(_cs)) {
    keys.Short(kGTModelType, kModelGeographic);
    keys.Short(kGTRasterType, kRasterPixelIsArea);
    WriteGeographic(keys, *geographic);
  }
  return keys.Finish();
}

}  // namespace formats::tiff
