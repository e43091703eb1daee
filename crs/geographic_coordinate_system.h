#pragma once

// A geographic coordinate system: longitude and latitude on a datum, counted from a prime
// meridian, in an angular unit. Its datum, meridian and unit are items of their registries,
// referenced and never owned.

#include <string_view>

#include "crs/coordinate_system.h"

class TGIS_CSDatum;
class TGIS_CSPrimeMeridian;
class TGIS_CSUnits;

class TGIS_CSGeographicCoordinateSystem : public TGIS_CSCoordinateSystem {
 public:
  // Reversed axes, no area of use.
  TGIS_CSGeographicCoordinateSystem(int _epsg, std::string_view _wkt, int _datum,
                                    int _prime_meridian, int _units);
  // Raises EGIS_Exception ("0203 Datum", "0202 Prime Meridian", "0201 Units ... not found.")
  // for a code that its registry does not hold. `_area` is accepted and not kept.
  TGIS_CSGeographicCoordinateSystem(int _epsg, std::string_view _wkt, int _datum,
                                    int _prime_meridian, int _units, bool _reversed, int _area);

  const TGIS_CSDatum* Datum() const { return FDatum; }
  const TGIS_CSPrimeMeridian* PrimeMeridian() const { return FPrimeMeridian; }
  const TGIS_CSUnits* Units() const { return FUnits; }

  // Takes the datum, meridian and unit of a geographic `_source`.
  void Assign(const TGIS_CSAbstract& _source) override;

  // Neither step can fail; both leave Error at 0. Longitudes are not wrapped.
  void ToWGS3D_Ref(TGIS_Point3D& _coords) override;
  void FromWGS3D_Ref(TGIS_Point3D& _coords) override;

  // Only the corners (XMin, YMin) and (XMax, YMax) are converted, as points; neither step can
  // fail.
  TGIS_Extent ExtentToWGS(const TGIS_Extent& _extent) override;
  TGIS_Extent ExtentFromWGS(const TGIS_Extent& _extent) override;
  // The WGS 84 world rectangle, whatever the argument.
  std::unique_ptr<crs::CsPolygon> GetValidityPolygon(bool _wgs) override;

 protected:
  std::string GetFullWKT() override;
  TGIS_CSGeographicCoordinateSystem* MeasuringGeocs() override { return this; }
  const TGIS_CSDatum* RoadDatum() const override { return FDatum; }
  void ToDatum3D_Ref(TGIS_Point3D& _coords) override;
  void FromDatum3D_Ref(TGIS_Point3D& _coords) override;
  void ToDatum3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;
  void FromDatum3D_Array(std::span<TGIS_Point3D> _coords, std::span<int> _outcomes) override;
  TGIS_Extent ExtentToDatum(const TGIS_Extent& _extent) override;
  TGIS_Extent ExtentFromDatum(const TGIS_Extent& _extent) override;

 private:
  const TGIS_CSDatum* FDatum = nullptr;
  const TGIS_CSPrimeMeridian* FPrimeMeridian = nullptr;
  const TGIS_CSUnits* FUnits = nullptr;
  // Cached from the unit and the meridian: the two values used for every point.
  double dFactor = 1;
  double dMeridian = 0;
};
