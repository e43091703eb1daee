#pragma once

#include <memory>

#include "foundation/shared_types.h"
#include "styling/params_feature.h"

class TGIS_SymbolAbstract;

// Style of point and multipoint shapes: a built-in marker or a symbol, its size, colour,
// rotation and outline.
class TGIS_ParamsMarker : public TGIS_ParamsFeature {
 public:
  TGIS_ParamsMarker();

  TGIS_MarkerStyle Style() const { return FStyle; }
  void SetStyle(TGIS_MarkerStyle _value) { Put(&TGIS_ParamsMarker::FStyle, _value); }
  // Drawn instead of the built-in marker; shared, nil when none.
  const std::shared_ptr<TGIS_SymbolAbstract>& Symbol() const { return FSymbol; }
  void SetSymbol(const std::shared_ptr<TGIS_SymbolAbstract>& _value) {
    Put(&TGIS_ParamsMarker::FSymbol, _value);
  }
  double SymbolRotate() const { return GetParamRotate(FSymbolRotate, FSymbolRotateEx); }
  void SetSymbolRotate(double _value) { Put(&TGIS_ParamsMarker::FSymbolRotate, _value); }
  TGIS_ParamsField& SymbolRotateEx() { return FSymbolRotateEx; }
  const TGIS_ParamsField& SymbolRotateEx() const { return FSymbolRotateEx; }
  int32_t Size() const { return GetParamSize(FSize, FSizeEx); }
  void SetSize(int32_t _value) { Put(&TGIS_ParamsMarker::FSize, _value); }
  TGIS_ParamsField& SizeEx() { return FSizeEx; }
  const TGIS_ParamsField& SizeEx() const { return FSizeEx; }

  // Every stored value equal to `_other`'s (a field-driven value by its field link): a shape
  // drawn with either looks the same. A NaN never equals.
  bool SameValues(const TGIS_ParamsMarker& _other) const;
  std::size_t ValuesHash() const;
  void CopyValues(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini& _ini) override;
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

 private:
  TGIS_MarkerStyle FStyle = gisMarkerStyleBox;
  std::shared_ptr<TGIS_SymbolAbstract> FSymbol;
  double FSymbolRotate = 0;
  TGIS_ParamsField FSymbolRotateEx{this};
  int32_t FSize = 100;
  TGIS_ParamsField FSizeEx{this};
};
