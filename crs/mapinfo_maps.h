#pragma once

// The five tables between engine codes and the numbers and names of MapInfo CoordSys clauses:
// projection types, datums (keyed by geographic system), unit names, unit numbers and
// ellipsoids. Each row holds the engine code as its code and the MapInfo value as its name, so
// ByWKT goes from a clause to the engine (letter case and blanks around the value ignored) and
// ByEPSG back (the first row added with the code). Codes may repeat, MapInfo values may not.
// Each table fills itself once, when its process-wide instance is first asked for, and never
// changes afterwards.

#include <string_view>

#include "geodesy/cs_abstract.h"

// The tables share one shape: a constructor that makes a view on the process-wide instance, and
// a private one for that instance, which fills it.
#define CORVAXA_MAPINFO_MAP(NAME, ACCESSOR)        \
  class NAME : public TGIS_CSAbstractList {        \
   public:                                         \
    /* A view on the process-wide table's rows. */ \
    NAME();                                        \
                                                   \
   protected:                                      \
    void Init() override;                          \
                                                   \
   private:                                        \
    struct OwnerTag {};                            \
    explicit NAME(OwnerTag);                       \
    friend NAME* ACCESSOR();                       \
  };                                               \
  NAME* ACCESSOR();

CORVAXA_MAPINFO_MAP(TGIS_CSMapinfoProjectionsMap, GisCSMapinfoProjectionsMap)
CORVAXA_MAPINFO_MAP(TGIS_CSMapinfoDatumsMap, GisCSMapinfoDatumsMap)
CORVAXA_MAPINFO_MAP(TGIS_CSMapinfoUnitsMap, GisCSMapinfoUnitsMap)
CORVAXA_MAPINFO_MAP(TGIS_CSMapinfoUnits2Map, GisCSMapinfoUnits2Map)
CORVAXA_MAPINFO_MAP(TGIS_CSMapinfoEllipsoidMap, GisCSMapinfoEllipsoidMap)

#undef CORVAXA_MAPINFO_MAP

// The unit name a clause is written with, in MapInfo's own spelling: of two names of one unit the
// later row's, so the US survey foot is written "survey ft", the only one of its names that
// every MapInfo reader takes. Empty when no name row holds `_code`.
std::string_view MapInfoUnitName(int _code);
