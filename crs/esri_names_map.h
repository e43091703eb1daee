#pragma once

// Tables from an EPSG code to the ESRI name of a datum, geographic system or projected system:
// the names the WKT writer puts in place of the registry names. Each table fills itself once,
// when its process-wide instance is first asked for, and never changes afterwards; lookups go by
// code only. Codes are unique, names are not (a name index keeps the first holder).

#include <string_view>

#include "geodesy/cs_abstract.h"

class T_esriNamesMap : public TGIS_CSAbstractList {
 public:
  // Registers one row under `_epsg` with `_wkt` in registry form.
  virtual TGIS_CSAbstract* Add(int _epsg, std::string_view _wkt);

  using TGIS_CSAbstractList::Add;

 protected:
  T_esriNamesMap();

  // Empties the table and adds its rows, holding the lock throughout.
  void Init() override;
  // Adds the kind's rows, one Add per row in table order, and nothing else.
  virtual void InitEx() = 0;
};

class T_esriDatumsMap : public T_esriNamesMap {
 public:
  T_esriDatumsMap();

 protected:
  void InitEx() override;
};

class T_esriGeocsMap : public T_esriNamesMap {
 public:
  T_esriGeocsMap();

 protected:
  void InitEx() override;
};

class T_esriProjcsMap : public T_esriNamesMap {
 public:
  T_esriProjcsMap();

 protected:
  void InitEx() override;
};

// The process-wide tables, created and filled on the first call (thread-safe; a failure while
// filling passes on and the next call tries again).
T_esriDatumsMap* GlobalEsriDatumsMap();
T_esriGeocsMap* GlobalEsriGeocsMap();
T_esriProjcsMap* GlobalEsriProjcsMap();
