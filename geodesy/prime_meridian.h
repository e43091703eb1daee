#pragma once

// Prime meridians and their registry.

#include <memory>
#include <string_view>

#include "geodesy/cs_abstract.h"

class TGIS_CSPrimeMeridian : public TGIS_CSAbstract {
 public:
  TGIS_CSPrimeMeridian() = default;
  // `_longitude` in radians east of Greenwich.
  TGIS_CSPrimeMeridian(int _epsg, std::string_view _wkt, double _longitude);

  double Longitude() const { return FLongitude; }
  void Assign(const TGIS_CSAbstract& _source) override;

 private:
  double FLongitude = 0;
};

class TGIS_CSPrimeMeridianList : public TGIS_CSAbstractList {
 public:
  // A view on the process-wide registry (created on first use).
  TGIS_CSPrimeMeridianList();

  virtual TGIS_CSPrimeMeridian* Add(int _epsg, std::string_view _wkt, double _longitude);
  virtual TGIS_CSPrimeMeridian* Fix(int _epsg, std::string_view _wkt, double _longitude);
  // Find-or-create: equivalent when the longitudes differ by at most 1e-10 rad; a new item is
  // named "Custom_Meridian" when the name is empty.
  virtual TGIS_CSPrimeMeridian* Prepare(int _epsg, std::string_view _wkt, double _longitude);
  TGIS_CSPrimeMeridian* ByEPSG(int _epsg) override;
  TGIS_CSPrimeMeridian* ByWKT(std::string_view _wkt) override;
  TGIS_CSPrimeMeridian* getPrimeMeridian(int _idx);

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  // Sets the built-in rows aside for FinishFill; ByEPSG builds a row's meridian on first use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  struct OwnerTag {};
  explicit TGIS_CSPrimeMeridianList(OwnerTag);
  friend TGIS_CSPrimeMeridianList* GisCSPrimeMeridianList();
};

// The process-wide prime-meridian registry, created and filled on first use.
TGIS_CSPrimeMeridianList* GisCSPrimeMeridianList();
