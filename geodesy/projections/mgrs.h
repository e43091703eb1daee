#pragma once

// Military grid references: MGRS (UTM zones between 80 degrees south and 84 degrees north, UPS
// around the poles, 100-km squares lettered within them) and the F-16 grid reference system,
// MGRS that writes "00" at precision 0. Both work on the WGS 84 ellipsoid whatever the datum,
// so one lettering scheme holds.

#include <memory>
#include <mutex>

#include "geodesy/projections/grid_reference.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/transverse_mercator.h"

class TGIS_CSProjMGRS : public geodesy::ProjectionClass<TGIS_CSProjMGRS, TGIS_CSProjGridAbstract> {
 public:
  TGIS_CSProjMGRS(int _epsg, std::string_view _wkt);
  ~TGIS_CSProjMGRS() override;

  using TGIS_CSProjGridAbstract::ProjectedTxt;
  // An empty text and Error 100 for a position that has no reference.
  std::string ProjectedTxt(const TGIS_Point& _coords, int _prec) override;
  TGIS_Point UnprojectedTxt(std::string_view _coords) override;

 protected:
  std::unique_ptr<TGIS_CSProjUniversalTransverseMercator> Q_utm;
  std::unique_ptr<TGIS_CSProjUniversalPolarStereographic> Q_ups;
  // Every text operation sets the zone or hemisphere of the two parts before it uses them, so a
  // shared object serves one text at a time.
  std::mutex partsLock;

 private:
  std::optional<std::string> utmText(const TGIS_Point& _coords, int _prec);
  std::optional<std::string> polarText(const TGIS_Point& _coords, int _prec);
  // The south-west corner of the cell that the letters and the digits' offsets name; none when
  // the row letter names no square of the band.
  std::optional<TGIS_Point> utmPosition(int _zone, int _band, int _column, char _row,
                                        double _easting, double _northing);
  std::optional<TGIS_Point> polarPosition(char _zone, char _column, char _row, double _easting,
                                          double _northing);
};

class TGIS_CSProjF16GRS : public geodesy::ProjectionClass<TGIS_CSProjF16GRS, TGIS_CSProjMGRS> {
 public:
  using ProjectionClass::ProjectionClass;

  using TGIS_CSProjGridAbstract::ProjectedTxt;
  std::string ProjectedTxt(const TGIS_Point& _coords, int _prec) override;
};
