#pragma once

#include <memory>
#include <string>

#include "styling/params_feature.h"

class TGIS_SymbolAbstract;

// Style of polygon shapes: the fill (colour, bitmap, pattern or a symbol repeated over the
// area), the outline pen and a symbol drawn along the outline.
class TGIS_ParamsArea : public TGIS_ParamsFeature {
 public:
  TGIS_ParamsArea();

  // Fill symbol; shared, nil when none.
  const std::shared_ptr<TGIS_SymbolAbstract>& Symbol() const { return FSymbol; }
  void SetSymbol(const std::shared_ptr<TGIS_SymbolAbstract>& _value) {
    Put(&TGIS_ParamsArea::FSymbol, _value);
  }
  int32_t SymbolSize() const { return FSymbolSize; }
  void SetSymbolSize(int32_t _value) { Put(&TGIS_ParamsArea::FSymbolSize, _value); }
  int32_t SymbolGap() const { return FSymbolGap; }
  void SetSymbolGap(int32_t _value) { Put(&TGIS_ParamsArea::FSymbolGap, _value); }
  double SymbolRotate() const { return GetParamRotate(FSymbolRotate, FSymbolRotateEx); }
  void SetSymbolRotate(double _value) { Put(&TGIS_ParamsArea::FSymbolRotate, _value); }
  TGIS_ParamsField& SymbolRotateEx() { return FSymbolRotateEx; }
  const TGIS_ParamsField& SymbolRotateEx() const { return FSymbolRotateEx; }
  // Free text kept with the style and copied with it; never stored in a settings file.
  const std::string& OutlineStyleEx() const { return FOutlineStyleEx; }
  void SetOutlineStyleEx(const std::string& _value) {
    Put(&TGIS_ParamsArea::FOutlineStyleEx, _value);
  }
  // Symbol along the outline; shared, nil when none.
  const std::shared_ptr<TGIS_SymbolAbstract>& OutlineSymbol() const { return FOutlineSymbol; }
  void SetOutlineSymbol(const std::shared_ptr<TGIS_SymbolAbstract>& _value) {
    Put(&TGIS_ParamsArea::FOutlineSymbol, _value);
  }
  int32_t OutlineSymbolGap() const { return FOutlineSymbolGap; }
  void SetOutlineSymbolGap(int32_t _value) { Put(&TGIS_ParamsArea::FOutlineSymbolGap, _value); }
  // Not field-driven.
  double OutlineSymbolRotate() const { return FOutlineSymbolRotate; }
  void SetOutlineSymbolRotate(double _value) {
    Put(&TGIS_ParamsArea::FOutlineSymbolRotate, _value);
  }

  // Every stored value equal to `_other`'s (a field-driven value by its field link): a shape
  // drawn with either looks the same. A NaN never equals.
  bool SameValues(const TGIS_ParamsArea& _other) const;
  std::size_t ValuesHash() const;
  void CopyValues(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini& _ini) override;
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

 private:
  std::shared_ptr<TGIS_SymbolAbstract> FSymbol;
  int32_t FSymbolSize = 120;
  double FSymbolRotate = 0;
  TGIS_ParamsField FSymbolRotateEx{this};
  int32_t FSymbolGap = 120;
  std::string FOutlineStyleEx;
  std::shared_ptr<TGIS_SymbolAbstract> FOutlineSymbol;
  int32_t FOutlineSymbolGap = 0;
  double FOutlineSymbolRotate = 0;
};
