#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "styling/params_abstract.h"
#include "styling/zone_list.h"

// Display settings of a raster layer: the page and the bands shown, the grid's no-data value and
// shading, colour adjustments, and the lists of value zones (transparent zones and colour maps).
// Unlike the vector styles it is never copied for a shape: setters write to the object itself.
class TGIS_ParamsPixel : public TGIS_ParamsSpecific {
 public:
  TGIS_ParamsPixel();

  // Counted from 1; 0 for none chosen; negative values are stored as 0.
  int32_t Page() const { return FPage; }
  void SetPage(int32_t _value);
  // Counted from 1; 0 leaves the choice to the layer; negative values are stored as -1.
  int32_t RedBand() const { return FRedBand; }
  void SetRedBand(int32_t _value);
  int32_t GreenBand() const { return FGreenBand; }
  void SetGreenBand(int32_t _value);
  int32_t BlueBand() const { return FBlueBand; }
  void SetBlueBand(int32_t _value);
  int32_t AlphaBand() const { return FAlphaBand; }
  void SetAlphaBand(int32_t _value);
  int32_t GridBand() const { return FGridBand; }
  void SetGridBand(int32_t _value);
  double GridNoValue() const { return FGridNoValue; }
  void SetGridNoValue(double _value);
  bool GridShadow() const { return FGridShadow; }
  void SetGridShadow(bool _value);
  // Adjustments, clamped to -100 .. 100.
  int32_t Red() const { return FRed; }
  void SetRed(int32_t _value);
  int32_t Green() const { return FGreen; }
  void SetGreen(int32_t _value);
  int32_t Blue() const { return FBlue; }
  void SetBlue(int32_t _value);
  int32_t Brightness() const { return FBrightness; }
  void SetBrightness(int32_t _value);
  int32_t Contrast() const { return FContrast; }
  void SetContrast(int32_t _value);
  bool Inversion() const { return FInversion; }
  void SetInversion(bool _value);
  bool GrayScale() const { return FGrayScale; }
  void SetGrayScale(bool _value);
  bool Histogram() const { return FHistogram; }
  void SetHistogram(bool _value);
  const std::string& HistogramPath() const { return FHistogramPath; }
  void SetHistogramPath(const std::string& _value);

  styling::ZoneList& TransparentZones() { return FTransparentZones; }
  styling::ZoneList& GrayMapZones() { return FGrayMapZones; }
  styling::ZoneList& RedMapZones() { return FRedMapZones; }
  styling::ZoneList& GreenMapZones() { return FGreenMapZones; }
  styling::ZoneList& BlueMapZones() { return FBlueMapZones; }
  styling::ZoneList& FullRGBMapZones() { return FFullRGBMapZones; }
  styling::ZoneList& AltitudeMapZones() { return FAltitudeMapZones; }

  // Every value as stored (nil: a new object's).
  void Assign(const TGIS_ParamsAbstract* _source) override;
  // The zone lists are read at once; the other keys when the loading pass ends.
  void LoadFromIni(TGIS_Ini& _ini) override;
  // Section 0 stores its differences from a new object, later sections theirs from section 0's.
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;

 private:
  template <typename T>
  void Store(T& _field, T _given, T _normalised);
  void StoreBand(int32_t& _field, int32_t _value);
  void StoreAdjustment(int32_t& _field, int32_t _value);

  int32_t FPage = 0;
  int32_t FRedBand = 0;
  int32_t FGreenBand = 0;
  int32_t FBlueBand = 0;
  int32_t FAlphaBand = 0;
  int32_t FGridBand = 0;
  double FGridNoValue = -99999;
  bool FGridShadow = true;
  int32_t FGreen = 0;
  int32_t FBlue = 0;
  int32_t FRed = 0;
  int32_t FBrightness = 0;
  int32_t FContrast = 0;
  bool FInversion = false;
  bool FGrayScale = false;
  bool FHistogram = false;
  std::string FHistogramPath;
  styling::ZoneList FTransparentZones{[this] { Touch(); }};
  styling::ZoneList FGrayMapZones{[this] { Touch(); }};
  styling::ZoneList FRedMapZones{[this] { Touch(); }};
  styling::ZoneList FGreenMapZones{[this] { Touch(); }};
  styling::ZoneList FBlueMapZones{[this] { Touch(); }};
  styling::ZoneList FFullRGBMapZones{[this] { Touch(); }};
  styling::ZoneList FAltitudeMapZones{[this] { Touch(); }};
};
