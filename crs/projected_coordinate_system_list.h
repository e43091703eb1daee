#pragma once

// The process-wide registry of projected coordinate systems, filled on first use from the
// built-in EPSG rows, the ESRI table, the alternative names and the registry's own corrections,
// and the builders of projection parameter records. Codes are unique; a name may be registered
// twice, and then the name index keeps the first holder.
//
// The EPSG rows stay constant data until asked for: the registry finds them by code or name as
// if they had been registered first, in table order, and builds a row's system on its first
// lookup (once, under the registry's lock). The rest of the fill (the ESRI table, the
// alternative names and the corrections) waits for the first operation that an EPSG row cannot
// answer; the codes of the alternative names are set aside when the registry is created, so
// every item ends up as if the whole fill had run at once.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "crs/projected_coordinate_system.h"
#include "geodesy/cs_abstract.h"
#include "geodesy/projection_parameters.h"
#include "registry/projected/epsg_projected_row.h"

namespace crs {
class EpsgProjectedTable;
}

namespace registry {
struct EsriProjectedEntry;
struct ProjectedAliasName;
}  // namespace registry

class TGIS_CSProjectedCoordinateSystemList : public TGIS_CSAbstractList {
 public:
  // A second view on the process-wide registry (created and filled first when needed): it shares
  // the items, is not filled again and frees nothing.
  TGIS_CSProjectedCoordinateSystemList();

  // Axes not reversed, area 0.
  virtual TGIS_CSProjectedCoordinateSystem* Add(int _epsg, std::string_view _wkt, int _geogcs,
                                                int _units, int _projection,
                                                const TGIS_CSProjParameters& _parameters);
  // Builds the system (its constructor's EGIS_Exception for unknown codes passes on) under the
  // name UniqueName gives and registers it; "Duplicated ID" for a code that is taken.
  virtual TGIS_CSProjectedCoordinateSystem* Add(int _epsg, std::string_view _wkt, int _geogcs,
                                                int _units, int _projection,
                                                const TGIS_CSProjParameters& _parameters,
                                                bool _reversed, int _area);
  // Find-or-create, never nullptr: a system with the same geographic system, unit, projection and
  // parameters (false easting and northing within 0.01, other values within 1e-7) found by code
  // or name, else the first such system, else the one registered under the code, else a new one
  // under a user-defined code ("Custom_PCS" when the name is empty).
  virtual TGIS_CSProjectedCoordinateSystem* Prepare(int _epsg, std::string_view _wkt, int _geogcs,
                                                    int _units, int _projection,
                                                    const TGIS_CSProjParameters& _parameters);
  virtual TGIS_CSProjectedCoordinateSystem* Prepare(int _epsg, std::string_view _wkt, int _geogcs,
                                                    int _units, int _projection,
                                                    const TGIS_CSProjParameters& _parameters,
                                                    bool _reversed, int _area);
  // Gives the system registered under `_epsg` this definition in place (it moves to the end of
  // the list) and returns it; "Unexiting item" when the code is not registered.
  virtual TGIS_CSProjectedCoordinateSystem* Fix(int _epsg, std::string_view _wkt, int _geogcs,
                                                int _units, int _projection,
                                                const TGIS_CSProjParameters& _parameters,
                                                bool _reversed, int _area);
  // As the base registry's, except that a name that an earlier alternative name holds only by
  // derivation (its own name was taken) passes to the alternative name that carries it as given:
  // a derived name never hides a name given as such, and the earlier item stays reachable by code.
  void AddAlias(int _epsg, std::string_view _wkt, int _master) override;
  // An alternative code or name gives its master; nullptr for none, and for a table row whose
  // geographic system, projection or unit is not registered.
  TGIS_CSProjectedCoordinateSystem* ByEPSG(int _epsg) override;
  TGIS_CSProjectedCoordinateSystem* ByWKT(std::string_view _wkt) override;

  // The built-in EPSG rows in the order the table parts were added (for checks of the table).
  int EpsgRowCount();
  registry::EpsgProjectedRow EpsgRow(int _idx);

  // Every Double NaN, Zone 0.
  static TGIS_CSProjParameters EmptyParams();
  // The parameters of the registered projection `_proj_epsg` (NaN for those it does not use);
  // EmptyParams when the projection registry does not hold the code.
  static TGIS_CSProjParameters DefaultParams(int _proj_epsg);
  // Transverse Mercator set up for a UTM zone (negative: southern hemisphere); the plain
  // Transverse Mercator defaults for zone 0 and beyond +-60.
  static TGIS_CSProjParameters DefaultParamsForUTM(int _zone);
  // The record of one built-in row: the 19 values in record order, angles in degrees turned
  // into radians, the other values copied.
  static TGIS_CSProjParameters MakeEpsgParams(
      double _central_meridian, double _latitude_of_origin, double _false_easting,
      double _false_northing, double _standard_parallel_1, double _standard_parallel_2,
      double _pseudo_standard_parallel_1, int32_t _zone, double _scale_factor,
      double _longitude_of_center, double _latitude_of_center, double _azimuth,
      double _longitude_of_point_1, double _latitude_of_point_1, double _longitude_of_point_2,
      double _latitude_of_point_2, double _x_scale, double _y_scale, double _xy_plane_rotation);
  // The record of one ESRI-defined row: as MakeEpsgParams, but every angle, the longitude of
  // center included, is multiplied by the double nearest to pi/180.
  static TGIS_CSProjParameters MakeEsriParams(
      double _central_meridian, double _latitude_of_origin, double _false_easting,
      double _false_northing, double _standard_parallel_1, double _standard_parallel_2,
      double _pseudo_standard_parallel_1, int32_t _zone, double _scale_factor,
      double _longitude_of_center, double _latitude_of_center, double _azimuth,
      double _longitude_of_point_1, double _latitude_of_point_1, double _longitude_of_point_2,
      double _latitude_of_point_2, double _x_scale, double _y_scale, double _xy_plane_rotation);
  // The same two builders over the 19 values of a table row.
  static TGIS_CSProjParameters MakeEpsgParams(const registry::ProjectedRowParameters& _row);
  static TGIS_CSProjParameters MakeEsriParams(const registry::ProjectedRowParameters& _row);

  using TGIS_CSAbstractList::Add;
  using TGIS_CSAbstractList::Fix;

 protected:
  void Init() override;

  int TableCount() override;
  TGIS_CSAbstract* TableAt(int _pos) override;
  TGIS_CSAbstract* TableItem(int _row) override;
  int TableIndexOfEPSG(int _epsg) override;
  int TableIndexOfWKT(const std::string& _name) override;
  std::unique_ptr<TGIS_CSAbstract> TableRelease(int _row) override;
  void TableClear() override;
  void FinishFill() override;
  bool TableRowFinal(int _row) override;
  bool FillMayRegister(int _epsg) override;

 private:
  void AddEpsgSystems();
  // Each hands one part of the EPSG table, in ascending code order, to AddEpsgRows.
  void AddEpsgPart01();
  void AddEpsgPart02();
  void AddEpsgPart03();
  void AddEpsgPart04();
  void AddEpsgPart05();
  void AddEpsgPart06();
  void AddEpsgPart07();
  void AddEpsgPart08();
  void AddEpsgPart09();
  void AddEpsgPart10();
  void AddEpsgPart11();
  void AddEpsgPart12();
  void AddEpsgPart13();
  void AddEpsgPart14();
  void AddEpsgPart15();
  void AddEpsgPart16();
  void AddEpsgPart17();
  void AddEpsgPart18();
  void AddEpsgPart19();
  void AddEpsgPart20();
  void AddEpsgPart21();
  void AddEpsgPart22();
  void AddEpsgPart23();
  void AddEpsgPart24();
  void AddEpsgPart25();
  void AddEpsgPart26();
  void AddEpsgPart27();
  void AddEpsgPart28();
  void AddEpsgPart29();
  void AddEpsgPart30();
  void AddEpsgPart31();
  void AddEpsgPart32();
  void AddEpsgPart33();
  void AddEpsgPart34();
  void AddEpsgPart35();
  void AddEpsgPart36();
  void AddEpsgPart37();
  void AddEpsgPart38();
  void AddEpsgPart39();
  void AddEpsgPart40();
  // Registers the rows (their first and last code `_codes`) after those already held; each
  // system is built on its first lookup.
  void AddEpsgRows(std::span<const registry::EpsgProjectedRow> _rows,
                   registry::EpsgCodeRange _codes);
  void AddCorrections();
  // The EPSG rows that AddCorrections changes: until it has run, they cannot be answered from
  // the table.
  static bool CorrectedByFill(int _epsg);
  // The codes of the alternative names that AddCorrections registers.
  static bool AliasedByCorrections(int _epsg);
  // True when the ESRI table holds the code (a system or a code alias).
  static bool InEsriTable(int _epsg);
  // Registers ESRI rows and code aliases in their order. A row registers like Add, except that a
  // projection method this build lacks does not stop the fill: the system raises that error
  // when first used.
  void AddEsriEntries(std::span<const registry::EsriProjectedEntry> _entries);
  // The ESRI table (systems and code aliases) and the alternative names, part by part.
  void AddEsriSystems();
  void AddEsriPart01();
  void AddEsriPart02();
  void AddEsriPart03();
  void AddEsriPart04();
  void AddAliasNames();
  void addAliasNames(std::span<const registry::ProjectedAliasName> _names);
  void AddAliasPart01();
  void AddAliasPart02();
  void AddAliasPart03();
  void AddAliasPart04();
  void AddAliasPart05();
  void AddAliasPart06();
  void AddAliasPart07();
  void AddAliasPart08();
  void AddAliasPart09();
  void AddAliasPart10();
  void AddAliasPart11();
  void AddAliasPart12();
  void AddAliasPart13();
  void AddAliasPart14();
  void AddAliasPart15();
  void AddAliasPart16();
  void AddAliasPart17();
  void AddAliasPart18();
  void AddAliasPart19();
  void AddAliasPart20();
  void AddAliasPart21();
  void AddAliasPart22();
  void AddAliasPart23();
  void AddAliasPart24();
  void AddAliasPart25();
  void AddAliasPart26();
  void AddAliasPart27();
  void AddAliasPart28();
  void AddAliasPart29();

  // The part of the fill that waits for FinishFill.
  struct DeferredFill {
    bool pending = false;
    // The next of the user-defined codes set aside for the alternative names, and the first
    // code after them.
    int nextAliasCode = 0;
    int endAliasCode = 0;
  };

  // Shared by the process-wide registry and its views.
  std::shared_ptr<crs::EpsgProjectedTable> oTable;
  std::shared_ptr<DeferredFill> oDeferred;

  struct OwnerTag {};
  explicit TGIS_CSProjectedCoordinateSystemList(OwnerTag);
  friend TGIS_CSProjectedCoordinateSystemList* GisCSProjectedCoordinateSystemList();
};

// The process-wide registry, created and filled on the first call (thread-safe). A failure while
// filling passes on to the caller, and the next call tries again.
TGIS_CSProjectedCoordinateSystemList* GisCSProjectedCoordinateSystemList();
