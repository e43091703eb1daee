#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/shared_types.h"
#include "styling/params_feature.h"

// Style of the small pie or bar chart a shape draws at its position: its style and size, the
// values (scale minimum, scale maximum, then the values) and the legend texts.
class TGIS_ParamsChart : public TGIS_ParamsFeature {
 public:
  // Marks an empty entry of the value list.
  static constexpr double kEmptyValue = 1.7e308;

  TGIS_ParamsChart();

  TGIS_ChartStyle Style() const { return FStyle; }
  void SetStyle(TGIS_ChartStyle _value) { Put(&TGIS_ParamsChart::FStyle, _value); }
  int32_t Size() const { return FSize; }
  void SetSize(int32_t _value) { Put(&TGIS_ParamsChart::FSize, _value); }
  // The value list as text: the entries joined by ":". Setting a text rebuilds the list (an
  // empty item is an empty entry, an unreadable one 0) and empties it unless at least one value
  // after the scale reads as a number.
  std::string Values() const;
  void SetValues(const std::string& _value);
  const std::vector<double>& ValuesInternal() const { return FValues; }
  // Legend texts separated by ":"; a text without a third item is dropped.
  const std::string& Legend() const { return FLegend; }
  void SetLegend(const std::string& _value);

  // Every stored value equal to `_other`'s (a field-driven value by its field link): a shape
  // drawn with either looks the same. A NaN never equals.
  bool SameValues(const TGIS_ParamsChart& _other) const;
  std::size_t ValuesHash() const;
  void CopyValues(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini& _ini) override;
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;

 private:
  TGIS_ChartStyle FStyle = gisChartStylePie;
  int32_t FSize = 250;
  std::string FLegend;
  std::vector<double> FValues;
};
