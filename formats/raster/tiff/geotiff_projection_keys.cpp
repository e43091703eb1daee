// The projection GeoTIFF keys define: the method and parameters of their coordinate
// transformation, and the user-defined projected system built of them.

#include "formats/raster/tiff/geotiff_projection_keys.h"

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "formats/raster/tiff/geotiff_keys.h"
#include "formats/raster/tiff/geotiff_projection_codes.h"
#include "geodesy/units.h"

namespace formats::tiff {

// Each supported transformation picks a method code and its default parameters, then overwrites
// those the keys can give. A parameter without a line in its case keeps the default of the method.
// Where a call lists several keys, they stand in order of preference.
KeyedMethod MethodOfKeys(const GeoKeyValues& _k) {
  KeyedMethod m;
  // Replaces the whole parameter set, so a case must call it before it sets any field; a later
  // call would wipe what was read.
  const auto start = [&m](int _code, const char* _name) {
    m.code = _code;
    m.name = _name;
    m.params = TGIS_CSProjectedCoordinateSystemList::DefaultParams(_code);
  };
  // A reference into the result, so what the lambdas and cases write lands in m. It stays valid
  // after start, which assigns to the same object.
  TGIS_CSProjParameters& p = m.params;
  const auto feFn = [&] {
    p.FalseEasting = _k.Metres({kProjFalseEasting});
    p.FalseNorthing = _k.Metres({kProjFalseNorthing});
  };
  // Takes two lists because the longitude and the latitude each have their own fallback keys.
  const auto origin = [&](std::initializer_list<int> _cm, std::initializer_list<int> _lo) {
    p.CentralMeridian = _k.Deg(_cm);
    p.LatitudeOfOrigin = _k.Deg(_lo);
  };
  // Without the key the factor is 1, which leaves the projection unscaled.
  const auto scale = [&] { p.ScaleFactor = _k.Val({kProjScaleAtNatOrigin}, 1); };
  switch (_k.coordTrans) {
    case kCTTransverseMercator:
      start(9807, "CT_Transverse_Mercator");
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTMercator: {
      // The presence of any of the three latitude keys chooses the variant with a standard
      // parallel. A file with only kProjNatOriginLat therefore becomes 810033, and one with none
      // of them 9804.
      const bool sp2 =
          _k.Value(kProjCenterLat) || _k.Value(kProjNatOriginLat) || _k.Value(kProjStdParallel1);
      if (sp2)
        start(810033, "CT_Mercator_SP2");
      else
        start(9804, "CT_Mercator");
      p.CentralMeridian = _k.Deg({kProjCenterLong, kProjNatOriginLong});
      // A standard parallel of its own key wins over a latitude of origin (0 as GDAL writes it
      // beside the parallel of a two-parallel Mercator).
      p.StandardParallel_1 = _k.Deg({kProjStdParallel1, kProjCenterLat, kProjNatOriginLat});
      scale();
      // Eastings and northings of the centre win over the plain false ones, in step with the
      // longitude above.
      p.FalseEasting = _k.Metres({kProjCenterEasting, kProjFalseEasting});
      p.FalseNorthing = _k.Metres({kProjCenterNorthing, kProjFalseNorthing});
      break;
    }
    case kCTLambertConfConic2SP:
      start(9802, "CT_LambertConfConic_2SP");
      // The false origin is preferred, as it is for the easting and northing below; the natural
      // origin serves files that give only that.
      origin({kProjFalseOriginLong, kProjNatOriginLong}, {kProjFalseOriginLat, kProjNatOriginLat});
      p.StandardParallel_1 = _k.Deg({kProjStdParallel1});
      p.StandardParallel_2 = _k.Deg({kProjStdParallel2});
      // The false origin's easting and northing have keys of their own; FE and FN stand in.
      p.FalseEasting = _k.Metres({kProjFalseOriginEasting, kProjFalseEasting});
      p.FalseNorthing = _k.Metres({kProjFalseOriginNorthing, kProjFalseNorthing});
      break;
    case kCTObliqueMercator:
    case kCTHotineObliqueMercatorAzimuthCenter: {
      // Hotine oblique Mercator: variant A (3) counts its false origin at the natural origin,
      // variant B (9815) at the projection's centre.
      const bool b = _k.coordTrans == kCTHotineObliqueMercatorAzimuthCenter;
      if (b)
        start(9815, "CT_HotineObliqueMercatorAzimuthCenter");
      else
        start(9812, "CT_ObliqueMercator");
      // Both variants are placed by their centre, so the centre fields are set here and not the
      // central meridian and latitude of origin.
      p.LongitudeOfCenter = _k.Deg({kProjCenterLong, kProjNatOriginLong});
      p.LatitudeOfCenter = _k.Deg({kProjCenterLat, kProjNatOriginLat});
      p.Azimuth = _k.Deg({kProjAzimuthAngle});
      // Without a rectified grid angle the grid is turned by the azimuth itself: an azimuth of 30
      // degrees alone gives 30 for both fields.
      p.XYPlaneRotation = _k.Deg({kProjRectifiedGridAngle, kProjAzimuthAngle});
      p.ScaleFactor = _k.Val({kProjScaleAtCenter, kProjScaleAtNatOrigin}, 1);
      // Only variant B looks at the centre's easting and northing; variant A ignores those keys
      // even when they are present.
      if (b) {
        p.FalseEasting = _k.Metres({kProjCenterEasting, kProjFalseEasting});
        p.FalseNorthing = _k.Metres({kProjCenterNorthing, kProjFalseNorthing});
      } else {
        feFn();
      }
      break;
    }
    case kCTLambertConfConic1SP:
      start(9801, "CT_LambertConfConic_1SP");
      // The single parallel of this conic is its latitude of origin, so no standard parallel key
      // is read.
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTLambertAzimEqualArea:
      start(9820, "CT_LambertAzimEqualArea");
      origin({kProjCenterLong, kProjNatOriginLong}, {kProjCenterLat, kProjNatOriginLat});
      feFn();
      break;
    case kCTAlbersEqualArea:
      start(9822, "CT_AlbersEqualArea");
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      p.StandardParallel_1 = _k.Deg({kProjStdParallel1});
      p.StandardParallel_2 = _k.Deg({kProjStdParallel2});
      feFn();
      break;
    // The centre of these methods is their central meridian and latitude of origin; GDAL gives
    // the equidistant conic's by the natural origin's keys.
    case kCTAzimuthalEquidistant:
      start(810003, "CT_AzimuthalEquidistant");
      origin({kProjCenterLong}, {kProjCenterLat});
      feFn();
      break;
    case kCTEquidistantConic:
      start(810024, "CT_EquidistantConic");
      p.StandardParallel_1 = _k.Deg({kProjStdParallel1});
      p.StandardParallel_2 = _k.Deg({kProjStdParallel2});
      origin({kProjCenterLong, kProjNatOriginLong}, {kProjCenterLat, kProjNatOriginLat});
      feFn();
      break;
    // The stereographic of any aspect, not the double stereographic of code 16.
    case kCTStereographic:
      start(810054, "CT_Stereographic");
      origin({kProjCenterLong, kProjNatOriginLong}, {kProjCenterLat, kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTPolarStereographic:
      start(9810, "CT_PolarStereographic");
      origin({kProjStraightVertPoleLong, kProjNatOriginLong}, {kProjNatOriginLat});
      // Without kProjCenterLat the natural origin's latitude fills both fields: 70 there gives a
      // latitude of origin of 70 and a standard parallel of 70.
      p.StandardParallel_1 = _k.Deg({kProjCenterLat, kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTObliqueStereographic:
      start(9809, "CT_ObliqueStereographic");
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTEquirectangular:
      start(9823, "CT_Equirectangular");
      origin({kProjCenterLong}, {kProjCenterLat});
      p.StandardParallel_1 = _k.Deg({kProjStdParallel1});
      feFn();
      break;
    case kCTCassiniSoldner:
      start(9806, "CT_CassiniSoldner");
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTGnomonic:
      start(810028, "CT_Gnomic");
      origin({kProjCenterLong}, {kProjCenterLat});
      feFn();
      break;
    case kCTMillerCylindrical:
      start(810034, "CT_MillerCylindrical");
      origin({kProjCenterLong, kProjNatOriginLong}, {kProjCenterLat, kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTOrthographic:
      start(810058, "CT_Orthographic");
      origin({kProjCenterLong}, {kProjCenterLat});
      feFn();
      break;
    case kCTPolyconic:
      start(9818, "CT_Polyconic");
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTRobinson:
      start(810060, "CT_Robinson");
      // No latitude key is read for this method, nor for the sinusoidal and Van der Grinten below;
      // their latitude of origin stays at the method's default.
      p.CentralMeridian = _k.Deg({kProjCenterLong, kProjNatOriginLong});
      feFn();
      break;
    case kCTSinusoidal:
      start(810025, "CT_Sinusoidal");
      p.CentralMeridian = _k.Deg({kProjCenterLong, kProjNatOriginLong});
      feFn();
      break;
    case kCTVanDerGrinten:
      start(810065, "CT_VanDerGrinten");
      p.CentralMeridian = _k.Deg({kProjCenterLong, kProjNatOriginLong});
      feFn();
      break;
    case kCTNewZealandMapGrid:
      start(9811, "CT_NewZealandMapGrid");
      // This grid has fixed constants, used for whichever keys are absent. With the transformation
      // key alone the result is 173 and -41 degrees, 2510000 and 6023150 metres.
      p.CentralMeridian = _k.Deg({kProjNatOriginLong}, 173);
      p.LatitudeOfOrigin = _k.Deg({kProjNatOriginLat}, -41);
      // The fallback is already in metres, so it is chosen outside Metres and not converted from
      // the file's linear unit.
      p.FalseEasting = _k.Value(kProjFalseEasting) ? _k.Metres({kProjFalseEasting}) : 2510000;
      p.FalseNorthing = _k.Value(kProjFalseNorthing) ? _k.Metres({kProjFalseNorthing}) : 6023150;
      break;
    case kCTTransvMercatorSouthOriented:
      start(9808, "CT_TransvMercator_SouthOrientated");
      origin({kProjNatOriginLong}, {kProjNatOriginLat});
      scale();
      feFn();
      break;
    case kCTCylindricalEqualArea:
      start(810012, "CT_CylindricalEqualArea");
      p.CentralMeridian = _k.Deg({kProjNatOriginLong});
      p.StandardParallel_1 = _k.Deg({kProjStdParallel1});
      feFn();
      break;
    case -1: {
      // No transformation key: the projection code names an EPSG system whose method is used.
      const int epsg = EpsgOfProjectionCode(_k.projection);
      // An unlisted code gives 0 and skips the registry; the pointer is then null and the method
      // stays -1.
      TGIS_CSProjectedCoordinateSystem* pcs =
          epsg > 0 ? GisCSProjectedCoordinateSystemList()->ByEPSG(epsg) : nullptr;
      if (pcs) {
        m.code = pcs->ProjectionEPSG();
        // The registered system supplies the complete parameters, so parameter keys in the file
        // have no effect on this path, and the name stays empty.
        m.params = pcs->ProjectionParams().GetParameters();
      }
      break;
    }
    // A transformation without a case leaves the method at -1, which BuildProjectedCS turns into
    // null.
    default:
      break;
  }
  return m;
}

TGIS_CSProjectedCoordinateSystem* BuildProjectedCS(const GeoKeyValues& _k,
                                                   TGIS_CSGeographicCoordinateSystem& _g,
                                                   const TGIS_CSUnits& _u) {
  const KeyedMethod m = MethodOfKeys(_k);
  // Tested before anything is prepared, since a negative code means there are no meaningful
  // parameters either.
  if (m.code < 0) return nullptr;
  const std::string citation = OneLine(_k.pcsCitation);
  // The length limits apply to the citation as stored, before OneLine. "UTM" has 3 characters, so
  // a transverse Mercator is named "CT_Transverse_Mercator_" followed by the geographic system's
  // well-known text.
  const std::string name = _k.pcsCitation.size() >= 6 && _k.pcsCitation.size() <= 99
                               ? citation
                               : m.name + "_" + _g.WKT();
  // The geographic system and the unit are handed over by their EPSG codes, not as objects.
  return GisCSProjectedCoordinateSystemList()->Prepare(-1, name, _g.EPSG(), _u.EPSG(), m.code,
                                                       m.params);
}

// Looks only at the transformation key, so a system given by its projection code alone passes with
// an empty result.
std::string MissingParameterKey(const GeoKeyValues& _k) {
  // A conic of two standard parallels has no sound default for either.
  if (_k.coordTrans != kCTLambertConfConic2SP && _k.coordTrans != kCTAlbersEqualArea &&
      _k.coordTrans != kCTEquidistantConic)
    return {};
  // The first absent parallel is reported: with both missing the answer is
  // "ProjStdParallel1GeoKey". The label is read without a null test because both keys have entries
  // in the table FindGeoKey searches.
  for (const GeoKey key : {kProjStdParallel1, kProjStdParallel2})
    if (!_k.Value(key)) return FindGeoKey(key)->label;
  return {};
}

}  // namespace formats::tiff
