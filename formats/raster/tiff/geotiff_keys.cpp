/*
 * Maps a GeoTIFF key number to its label and to the way its value is stored. The data is one
 * constant table, and the lookup is a binary search over it, so the ascending order of the entries
 * is a precondition: one added out of place can make itself or its neighbours impossible to find.
 */
#include "formats/raster/tiff/geotiff_keys.h"

#include <algorithm>
#include <iterator>

namespace formats::tiff {

namespace {

using enum KeyKind;

// In ascending order of key.
constexpr KeyInfo kKeys[] = {
    {kGTModelType, "GTModelTypeGeoKey", Short},
    {kGTRasterType, "GTRasterTypeGeoKey", Short},
    {kGTCitation, "GTCitationGeoKey", Text},
    {kGeographicType, "GeographicTypeGeoKey", Short},
    {kGeogCitation, "GeogCitationGeoKey", Text},
    {kGeogGeodeticDatum, "GeogGeodeticDatumGeoKey", Short},
    {kGeogPrimeMeridian, "GeogPrimeMeridianKey", Short},
    {kGeogLinearUnits, "GeogLinearUnitsGeoKey", Short},
    {kGeogLinearUnitSize, "GeogLinearUnitSizeGeoKey", Double},
    {kGeogAngularUnits, "GeogAngularUnitsGeoKey", Short},
    {kGeogAngularUnitSize, "GeogAngularUnitSizeKey", Double},
    {kGeogEllipsoid, "GeogEllipsoidGeoKey", Short},
    {kGeogSemiMajorAxis, "GeogSemiMajorAxisGeoKey", Double},
    {kGeogSemiMinorAxis, "GeogSemiMinorAxisGeoKey", Double},
    {kGeogInvFlattening, "GeogInvFlatteringGeoKey", Double},
    {kGeogPrimeMeridianLong, "GeogPrimeMeridianLongGeoKey", Double},
    {kProjectedCSType, "ProjectedCSTypeGeoKey", Short},
    {kPCSCitation, "PCSCitationGeoKey", Text},
    {kProjection, "ProjectedGeoKey", Short},
    {kProjCoordTrans, "ProjCoordTransGeoKey", Short},
    {kProjLinearUnits, "ProjLinearUnitsGeoKey", Short},
    {kProjLinearUnitSize, "ProjLinearUnitSizeGeoKey", Double},
    {kProjStdParallel1, "ProjStdParallel1GeoKey", Double},
    {kProjStdParallel2, "ProjStdParallel2GeoKey", Double},
    {kProjNatOriginLong, "ProjNatOriginLongGeoKey", Double},
    {kProjNatOriginLat, "ProjNatOriginLatGeoKey", Double},
    {kProjFalseEasting, "ProjFalseEastingGeoKey", Double},
    {kProjFalseNorthing, "ProjFalseNorthingGeoKey", Double},
    {kProjFalseOriginLong, "ProjFalseOriginLongGeoKey", Double},
    {kProjFalseOriginLat, "GeogProjFalseOriginLat", Double},
    {kProjFalseOriginEasting, "ProjFalseOriginEastingGeoKey", Double},
    {kProjFalseOriginNorthing, "ProjFalseOriginNorthingGeoKey", Double},
    {kProjCenterLong, "ProjCenterLongGeoKey", Double},
    {kProjCenterLat, "ProjCenterLatGeoKey", Double},
    {kProjCenterEasting, "ProjCenterEastingGeoKey", Double},
    {kProjCenterNorthing, "ProjProjCenterNorthingGeoKey", Double},
    {kProjScaleAtNatOrigin, "ProjScaleAtNatOriginGeoKey", Double},
    {kProjScaleAtCenter, "ProjScaleAtCenterGeoKey", Double},
    {kProjAzimuthAngle, "ProjAzimuthAngleGeoKey", Double},
    {kProjStraightVertPoleLong, "ProjStraightVertPoleLongGeoKey", Double},
    {kProjRectifiedGridAngle, "ProjRectifiedGridAngleGeoKey", Double},
    {kVerticalCSType, "VerticalCSTypeGeoKey", SignedShort},
    {kVerticalCitation, "VerticalCitationGeoKey", Text},
    {kVerticalDatum, "VerticalDatumGeoKey", SignedShort},
    {kVerticalUnits, "GeogVerticalUnits", SignedShort},
};

}  // namespace

// The pointer leads into the constant table, which lives as long as the program, so the caller
// frees nothing. Null is an ordinary result: kGeogAzimuthUnits (2060) is in the enum but has no
// entry here.
const KeyInfo* FindGeoKey(int _key) {
  // Stops at the first entry whose key is not below _key. Keys are compared as int, so a negative
  // number or one above 65535 simply matches nothing.
  const auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), _key,
                                   [](const KeyInfo& _k, int _id) { return _k.key < _id; });
  // For 2060 the search stops at 2061, the keys differ and the result is null. For 5000 it reaches
  // the end, which must be tested before the entry is read.
  return it != std::end(kKeys) && it->key == _key ? it : nullptr;
}

}  // namespace formats::tiff
