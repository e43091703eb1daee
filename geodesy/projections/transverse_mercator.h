#pragma once

// Transverse Mercator (on the ellipsoid Krueger's series within some 4,500 km of the central
// meridian and the closed form in elliptic functions beyond, closed formulas on the sphere), its
// south-oriented variant, and Universal Transverse Mercator, which derives its constants from a
// zone number.

#include "geodesy/projection_class.h"
#include "geodesy/projections/exact_transverse_mercator.h"
#include "geodesy/projections/kruger_transverse_mercator.h"

class TGIS_CSProjTransverseMercator
    : public geodesy::ProjectionClass<TGIS_CSProjTransverseMercator, TGIS_CSProjAbstract> {
 public:
  TGIS_CSProjTransverseMercator(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Unproject3D_Ref(TGIS_Point3D& _coords) override;
  // On the ellipsoid the points next to the central meridian go through the series several at
  // once; the others, and every point on the sphere, one at a time as above.
  void Project3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;
  void Unproject3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;

 protected:
  void PrepareParams() override;

  // The sphere's scale factor, and half of it.
  double Q_esp = 0;
  double Q_ml0 = 0;
  // The ellipsoid's map: the series, and the closed form beyond the longitude (forward) and the
  // easting (inverse, in units of the semi-major axis) the series hold to.
  geodesy::KrugerTransverseMercator Q_kruger;
  geodesy::ExactTransverseMercator Q_exact;
  double Q_seriesLongitude = 0;
  double Q_seriesEasting = 0;
};

// Coordinates grow to the west and south: X = false easting - a*x, Y = false northing - a*y.
class TGIS_CSProjTransverseMercatorSouthOriented
    : public geodesy::ProjectionClass<TGIS_CSProjTransverseMercatorSouthOriented,
                                      TGIS_CSProjTransverseMercator> {
 public:
  TGIS_CSProjTransverseMercatorSouthOriented(int _epsg, std::string_view _wkt);
};

// Takes only a zone (negative: southern hemisphere). A zone of 0 is chosen from the first point
// projected forward and kept; until then every point fails with Error 101.
class TGIS_CSProjUniversalTransverseMercator
    : public geodesy::ProjectionClass<TGIS_CSProjUniversalTransverseMercator,
                                      TGIS_CSProjTransverseMercator> {
 public:
  TGIS_CSProjUniversalTransverseMercator(int _epsg, std::string_view _wkt);
  void Project3D_Ref(TGIS_Point3D& _coords) override;
  void Project3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;

  // The zone of a point (radians): 1..60 by longitude, negative south of the equator.
  static int32_t ZoneOf(double _lon, double _lat);
  // The central meridian (radians) of zone 1..60 or -1..-60.
  static double ZoneCentralMeridian(int32_t _zone);

 protected:
  void PrepareParams() override;

 private:
  // Whether the zone may be 0: a zone of 0 leaves the parameters rejected, and any other is
  // taken by the preparation that clears the rejection, so a prepared, usable projection has its
  // zone without looking it up among the parameters on every point.
  bool ZoneMayBeUnset() const { return bParamsModified || bParamsUnusable; }
};
