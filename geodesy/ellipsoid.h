#pragma once

// Reference ellipsoids: their registry, and the geodesy every datum shift and the geocentric
// projection build on (geodetic <-> geocentric coordinates, distance on the ellipsoid).

#include <memory>
#include <span>
#include <string_view>

#include "foundation/point.h"
#include "geodesy/cs_abstract.h"

class TGIS_CSEllipsoid : public TGIS_CSAbstract {
 public:
  TGIS_CSEllipsoid() = default;
  // `_inv_flattering` 0 is a sphere. With `_epsg` 0 only the semi-major axis is stored.
  TGIS_CSEllipsoid(int _epsg, std::string_view _wkt, double _semi_major, double _inv_flattering);

  double SemiMajor() const { return FSemiMajor; }
  double SemiMinor() const { return FSemiMinor; }
  double Flattering() const { return FFlattering; }
  double InverseFlattering() const { return FInverseFlattering; }
  double SemiMajorSq() const { return FSemiMajorSq; }
  double SemiMinorSq() const { return FSemiMinorSq; }
  // e^2, e, e'^2, e'.
  double EcntrMajor() const { return FEcntrMajor; }
  double EcntrMajorSqrt() const { return FEcntrMajorSqrt; }
  double EcntrMinor() const { return FEcntrMinor; }
  double EcntrMinorSqrt() const { return FEcntrMinorSqrt; }

  void Assign(const TGIS_CSAbstract& _source) override;

  // In: X longitude, Y latitude (radians), Z height (m); out: geocentric X, Y, Z (m); M untouched.
  // Latitude and longitude are clamped to their ranges and written back before use.
  void ToGeocentric_Ref(TGIS_Point3D& _ptg) const;
  // The reverse, exact to about 1e-12 rad and 1e-6 m at any height the earth's neighbourhood
  // holds. The polar axis gives latitude +-pi/2 (the centre pi/2 with height -b), longitude 0.
  void ToGeodetic_Ref(TGIS_Point3D& _ptg) const;
  // ToGeodetic_Ref over many points, their iterations stepped side by side: each result is the
  // one point's to the bit.
  void ToGeodetic_Array(std::span<TGIS_Point3D> _ptg) const;
  TGIS_Point3D ToGeocentric(const TGIS_Point3D& _coords) const;
  TGIS_Point3D ToGeodetic(const TGIS_Point3D& _coords) const;

  // Distance (in the unit of the semi-major axis) between two points given as X longitude and
  // Y latitude in radians: the length of the shortest geodesic between them.
  double Distance(const TGIS_Point& _ptg_a, const TGIS_Point& _ptg_b) const;

 private:
  // The geodetic point of earth-centred `_ptg` from its distance `_w` from the polar axis and the
  // ellipsoid's normal the iteration ended on.
  void geodeticFromNormal(TGIS_Point3D& _ptg, double _w, double _normal_z, double _normal_w) const;

  double FSemiMajor = 0;
  double FSemiMinor = 0;
  double FFlattering = 0;
  double FInverseFlattering = 0;
  double FSemiMajorSq = 0;
  double FSemiMinorSq = 0;
  double FEcntrMajor = 0;
  double FEcntrMajorSqrt = 0;
  double FEcntrMinor = 0;
  double FEcntrMinorSqrt = 0;
};

class TGIS_CSEllipsoidList : public TGIS_CSAbstractList {
 public:
  // A view on the process-wide registry (created on first use).
  TGIS_CSEllipsoidList();

  virtual TGIS_CSEllipsoid* Add(int _epsg, std::string_view _wkt, double _semi_major,
                                double _inv_flattering);
  virtual TGIS_CSEllipsoid* Fix(int _epsg, std::string_view _wkt, double _semi_major,
                                double _inv_flattering);
  // Find-or-create: equivalent when a is within 0.001 and 1/f within 1e-5 (1/f = 1 means a
  // sphere); a new item is named "Custom_Spheroid" when the name is empty.
  virtual TGIS_CSEllipsoid* Prepare(int _epsg, std::string_view _wkt, double _semi_major,
                                    double _inv_flattering);
  TGIS_CSEllipsoid* ByEPSG(int _epsg) override;
  TGIS_CSEllipsoid* ByWKT(std::string_view _wkt) override;
  TGIS_CSEllipsoid* getEllipsoid(int _idx);

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  // Sets the built-in rows aside for FinishFill; ByEPSG builds a row's ellipsoid on first use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  struct OwnerTag {};
  explicit TGIS_CSEllipsoidList(OwnerTag);
  friend TGIS_CSEllipsoidList* GisCSEllipsoidList();
};

// The process-wide ellipsoid registry, created and filled on first use.
TGIS_CSEllipsoidList* GisCSEllipsoidList();
