#pragma once

// The process-wide registry of geographic coordinate systems, filled from the built-in EPSG and
// ESRI rows when first needed; a lookup by code before that builds only the system asked for.
// Codes are unique; a name may be registered twice, and then the name index keeps the first
// holder.

#include <memory>
#include <span>
#include <string_view>

#include "crs/geographic_coordinate_system.h"
#include "geodesy/cs_abstract.h"

namespace registry {
struct GeographicRow;
}

class TGIS_CSGeographicCoordinateSystemList : public TGIS_CSAbstractList {
 public:
  // A second view on the process-wide registry (created and filled first when needed): it shares
  // the items, is not filled again and frees nothing.
  TGIS_CSGeographicCoordinateSystemList();

  // Reversed axes, area 0.
  virtual TGIS_CSGeographicCoordinateSystem* Add(int _epsg, std::string_view _wkt, int _datum,
                                                 int _prime_meridian, int _units);
  // Builds the system (its constructor's EGIS_Exception for unknown codes passes on) and
  // registers it; "Duplicated ID" for a code that is taken.
  virtual TGIS_CSGeographicCoordinateSystem* Add(int _epsg, std::string_view _wkt, int _datum,
                                                 int _prime_meridian, int _units, bool _reversed,
                                                 int _area);
  // Find-or-create, never nullptr: a system with the same datum, prime meridian and unit found
  // by code or name, else the first such system, else the one registered under the code, else a
  // new one under a user-defined code ("Custom_GCS" when the name is empty).
  virtual TGIS_CSGeographicCoordinateSystem* Prepare(int _epsg, std::string_view _wkt, int _datum,
                                                     int _prime_meridian, int _units);
  virtual TGIS_CSGeographicCoordinateSystem* Prepare(int _epsg, std::string_view _wkt, int _datum,
                                                     int _prime_meridian, int _units,
                                                     bool _reversed, int _area);
  // Gives the system registered under `_epsg` this definition in place (it moves to the end of
  // the list) and returns it; "Unexiting item" when the code is not registered.
  virtual TGIS_CSGeographicCoordinateSystem* Fix(int _epsg, std::string_view _wkt, int _datum,
                                                 int _prime_meridian, int _units, bool _reversed,
                                                 int _area);
  // An alternative code or name gives its master; nullptr for none.
  TGIS_CSGeographicCoordinateSystem* ByEPSG(int _epsg) override;
  TGIS_CSGeographicCoordinateSystem* ByWKT(std::string_view _wkt) override;

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  // Sets the built-in rows aside for FinishFill; ByEPSG builds a row's system on first use.
  void Init() override;
  void FinishFill() override;
  std::unique_ptr<TGIS_CSAbstract> BuildEarly(int _epsg) override;

 private:
  void AddEpsgSystems();
  void AddEsriSystems();
  void AddAliasNames();
  void AddCorrections();
  // Registers the rows in their order; an item ByEPSG built already takes its row's place.
  void applyRows(std::span<const registry::GeographicRow> _rows);

  struct OwnerTag {};
  explicit TGIS_CSGeographicCoordinateSystemList(OwnerTag);
  friend TGIS_CSGeographicCoordinateSystemList* GisCSGeographicCoordinateSystemList();
};

// The process-wide registry, created on the first call (thread-safe). Its rows are registered on
// the first operation that needs more than a lookup by code; a failure then passes on to the
// caller of that operation.
TGIS_CSGeographicCoordinateSystemList* GisCSGeographicCoordinateSystemList();
