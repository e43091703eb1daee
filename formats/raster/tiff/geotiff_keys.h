#pragma once

#include <cstdint>
#include <string_view>

// The GeoTIFF spellings the TIFF layer reads and the TIFF writer writes: tags, keys with their
// labels and value kinds, and the codes of model types and coordinate transformations.
namespace formats::tiff {

constexpr uint16_t kTagModelPixelScale = 33550;
constexpr uint16_t kTagModelTiepoint = 33922;
constexpr uint16_t kTagModelTransformation = 34264;
constexpr uint16_t kTagGeoKeyDirectory = 34735;
constexpr uint16_t kTagGeoDoubleParams = 34736;
constexpr uint16_t kTagGeoAsciiParams = 34737;

// A code the file defines by keys of its own (or, for a model type, otherwise).
constexpr int kUserDefined = 32767;
constexpr int kModelProjected = 1;
constexpr int kModelGeographic = 2;
constexpr int kRasterPixelIsArea = 1;
constexpr int kRasterPixelIsPoint = 2;
// The angular unit GeoTIFF names for the degree (the EPSG registry's 9122 included).
constexpr int kAngularDegree = 9102;
// A citation holding the system as ESRI well-known text, for what the keys cannot say.
constexpr std::string_view kEsriPeString = "ESRI PE String = ";
// Texts of the ASCII parameters end with this character.
constexpr char kAsciiSeparator = '|';

enum GeoKey : uint16_t {
  kGTModelType = 1024,
  kGTRasterType = 1025,
  kGTCitation = 1026,
  kGeographicType = 2048,
  kGeogCitation = 2049,
  kGeogGeodeticDatum = 2050,
  kGeogPrimeMeridian = 2051,
  kGeogLinearUnits = 2052,
  kGeogLinearUnitSize = 2053,
  kGeogAngularUnits = 2054,
  kGeogAngularUnitSize = 2055,
  kGeogEllipsoid = 2056,
  kGeogSemiMajorAxis = 2057,
  kGeogSemiMinorAxis = 2058,
  kGeogInvFlattening = 2059,
  kGeogAzimuthUnits = 2060,
  kGeogPrimeMeridianLong = 2061,
  kProjectedCSType = 3072,
  kPCSCitation = 3073,
  kProjection = 3074,
  kProjCoordTrans = 3075,
  kProjLinearUnits = 3076,
  kProjLinearUnitSize = 3077,
  kProjStdParallel1 = 3078,
  kProjStdParallel2 = 3079,
  kProjNatOriginLong = 3080,
  kProjNatOriginLat = 3081,
  kProjFalseEasting = 3082,
  kProjFalseNorthing = 3083,
  kProjFalseOriginLong = 3084,
  kProjFalseOriginLat = 3085,
  kProjFalseOriginEasting = 3086,
  kProjFalseOriginNorthing = 3087,
  kProjCenterLong = 3088,
  kProjCenterLat = 3089,
  kProjCenterEasting = 3090,
  kProjCenterNorthing = 3091,
  kProjScaleAtNatOrigin = 3092,
  kProjScaleAtCenter = 3093,
  kProjAzimuthAngle = 3094,
  kProjStraightVertPoleLong = 3095,
  kProjRectifiedGridAngle = 3096,
  kVerticalCSType = 4096,
  kVerticalCitation = 4097,
  kVerticalDatum = 4098,
  kVerticalUnits = 4099,
};

// How a key's value is stored: in the directory itself (a short, signed for the vertical keys),
// in GeoDoubleParams or in GeoAsciiParams.
enum class KeyKind { Short, SignedShort, Double, Text };

struct KeyInfo {
  GeoKey key;
  const char* label;
  KeyKind kind;
};

// The key's label and kind; null for a key this table does not hold.
const KeyInfo* FindGeoKey(int _key);

// Coordinate transformation codes (ProjCoordTransGeoKey).
enum CoordTrans : int {
  kCTTransverseMercator = 1,
  kCTObliqueMercator = 3,
  kCTMercator = 7,
  kCTLambertConfConic2SP = 8,
  kCTLambertConfConic1SP = 9,
  kCTLambertAzimEqualArea = 10,
  kCTAlbersEqualArea = 11,
  kCTAzimuthalEquidistant = 12,
  kCTEquidistantConic = 13,
  kCTStereographic = 14,
  kCTPolarStereographic = 15,
  kCTObliqueStereographic = 16,
  kCTEquirectangular = 17,
  kCTCassiniSoldner = 18,
  kCTGnomonic = 19,
  kCTMillerCylindrical = 20,
  kCTOrthographic = 21,
  kCTPolyconic = 22,
  kCTRobinson = 23,
  kCTSinusoidal = 24,
  kCTVanDerGrinten = 25,
  kCTNewZealandMapGrid = 26,
  kCTTransvMercatorSouthOriented = 27,
  kCTCylindricalEqualArea = 28,
  kCTHotineObliqueMercatorAzimuthCenter = 9815,
};

}  // namespace formats::tiff
