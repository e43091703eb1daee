#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "styling/compiled_query.h"
#include "styling/params_vector.h"

// Settings of a vector layer's thematic renderer: an attribute expression evaluated per shape,
// two value ranges with their zone counts, size and colour ramps across them, the size and
// colour for shapes outside the ranges, and the chart expressions whose values fill a shape's
// chart. Colours are stored as given.
class TGIS_ParamsRender : public TGIS_ParamsVector {
 public:
  // One chart expression; an absent text is a gap in the chart's values.
  struct ChartExpression {
    std::optional<std::string> text;
    std::unique_ptr<styling::CompiledQuery> query;  // nil without a query compiler
  };

  TGIS_ParamsRender() = default;

  const std::string& Expression() const { return FExpression; }
  // A new text replaces the prepared expression; a failure to prepare passes to the caller.
  void SetExpression(const std::string& _value);
  const styling::CompiledQuery* ExpressionObj() const { return FExpressionObj.get(); }
  // Chart expressions separated by ":". The first two (the chart's scale) default to "0"; later
  // empty items are gaps; an expression that fails to prepare becomes "0".
  const std::string& Chart() const { return FChart; }
  void SetChart(const std::string& _value);
  const std::vector<ChartExpression>& ChartObj() const { return FChartObj; }

  double MinVal() const { return FMinVal; }
  void SetMinVal(double _value) { Put(&TGIS_ParamsRender::FMinVal, _value); }
  double MaxVal() const { return FMaxVal; }
  void SetMaxVal(double _value) { Put(&TGIS_ParamsRender::FMaxVal, _value); }
  int32_t Zones() const { return FZones; }
  void SetZones(int32_t _value) { Put(&TGIS_ParamsRender::FZones, _value); }
  double MinValEx() const { return FMinValEx; }
  void SetMinValEx(double _value) { Put(&TGIS_ParamsRender::FMinValEx, _value); }
  double MaxValEx() const { return FMaxValEx; }
  void SetMaxValEx(double _value) { Put(&TGIS_ParamsRender::FMaxValEx, _value); }
  int32_t ZonesEx() const { return FZonesEx; }
  void SetZonesEx(int32_t _value) { Put(&TGIS_ParamsRender::FZonesEx, _value); }
  int32_t SizeDefault() const { return FSizeDefault; }
  void SetSizeDefault(int32_t _value) { Put(&TGIS_ParamsRender::FSizeDefault, _value); }
  uint32_t ColorDefault() const { return FColorDefault; }
  void SetColorDefault(uint32_t _value) { Put(&TGIS_ParamsRender::FColorDefault, _value); }
  int32_t StartSize() const { return FStartSize; }
  void SetStartSize(int32_t _value) { Put(&TGIS_ParamsRender::FStartSize, _value); }
  int32_t EndSize() const { return FEndSize; }
  void SetEndSize(int32_t _value) { Put(&TGIS_ParamsRender::FEndSize, _value); }
  uint32_t StartColor() const { return FStartColor; }
  void SetStartColor(uint32_t _value) { Put(&TGIS_ParamsRender::FStartColor, _value); }
  uint32_t EndColor() const { return FEndColor; }
  void SetEndColor(uint32_t _value) { Put(&TGIS_ParamsRender::FEndColor, _value); }
  int32_t StartSizeEx() const { return FStartSizeEx; }
  void SetStartSizeEx(int32_t _value) { Put(&TGIS_ParamsRender::FStartSizeEx, _value); }
  int32_t EndSizeEx() const { return FEndSizeEx; }
  void SetEndSizeEx(int32_t _value) { Put(&TGIS_ParamsRender::FEndSizeEx, _value); }
  uint32_t StartColorEx() const { return FStartColorEx; }
  void SetStartColorEx(uint32_t _value) { Put(&TGIS_ParamsRender::FStartColorEx, _value); }
  uint32_t EndColorEx() const { return FEndColorEx; }
  void SetEndColorEx(uint32_t _value) { Put(&TGIS_ParamsRender::FEndColorEx, _value); }
  int32_t Round() const { return FRound; }
  void SetRound(int32_t _value) { Put(&TGIS_ParamsRender::FRound, _value); }

  // Every stored value equal to `_other`'s (the compiled forms follow their texts).
  bool SameValues(const TGIS_ParamsRender& _other) const;
  std::size_t ValuesHash() const;
  void CopyValues(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini& _ini) override;
  // Section 0 stores its differences from a new renderer, later sections theirs from section
  // 0's, from which they start when loaded.
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;

 private:
  void StoreExpression(const std::string& _value);
  void StoreChart(const std::string& _value);

  std::string FExpression;
  std::unique_ptr<styling::CompiledQuery> FExpressionObj;
  std::string FChart;
  std::vector<ChartExpression> FChartObj;
  double FMinVal = 0;
  double FMaxVal = 0;
  int32_t FZones = 0;
  double FMinValEx = 0;
  double FMaxValEx = 0;
  int32_t FZonesEx = 0;
  int32_t FSizeDefault = 120;
  uint32_t FColorDefault = 0x800000;
  int32_t FStartSize = 1;
  int32_t FEndSize = 480;
  uint32_t FStartColor = 0xFFFFFF;
  uint32_t FEndColor = 0x008000;
  int32_t FStartSizeEx = 1;
  int32_t FEndSizeEx = 480;
  uint32_t FStartColorEx = 0x0000FF;
  uint32_t FEndColorEx = 0xFFFFFF;
  int32_t FRound = 0;
};
