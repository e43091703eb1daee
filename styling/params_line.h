#pragma once

#include <memory>
#include <string>

#include "styling/params_feature.h"

class TGIS_SymbolAbstract;

// Style of line shapes: the pen and its width, a symbol repeated along the line and an outline
// drawn around it. Color is the line's colour.
class TGIS_ParamsLine : public TGIS_ParamsFeature {
 public:
  TGIS_ParamsLine();

  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle _value) { Put(&TGIS_ParamsLine::FStyle, _value); }
  // Shared with the symbol list and every other style naming it; nil when none.
  const std::shared_ptr<TGIS_SymbolAbstract>& Symbol() const { return FSymbol; }
  void SetSymbol(const std::shared_ptr<TGIS_SymbolAbstract>& _value) {
    Put(&TGIS_ParamsLine::FSymbol, _value);
  }
  int32_t Width() const { return GetParamSize(FWidth, FWidthEx); }
  void SetWidth(int32_t _value) { Put(&TGIS_ParamsLine::FWidth, _value); }
  TGIS_ParamsField& WidthEx() { return FWidthEx; }
  const TGIS_ParamsField& WidthEx() const { return FWidthEx; }
  int32_t SymbolGap() const { return FSymbolGap; }
  void SetSymbolGap(int32_t _value) { Put(&TGIS_ParamsLine::FSymbolGap, _value); }
  double SymbolRotate() const { return GetParamRotate(FSymbolRotate, FSymbolRotateEx); }
  void SetSymbolRotate(double _value) { Put(&TGIS_ParamsLine::FSymbolRotate, _value); }
  TGIS_ParamsField& SymbolRotateEx() { return FSymbolRotateEx; }
  const TGIS_ParamsField& SymbolRotateEx() const { return FSymbolRotateEx; }
  // Free text kept with the style and copied with it; never stored in a settings file.
  const std::string& OutlineStyleEx() const { return FOutlineStyleEx; }
  void SetOutlineStyleEx(const std::string& _value) {
    Put(&TGIS_ParamsLine::FOutlineStyleEx, _value);
  }

  // Every stored value equal to `_other`'s (a field-driven value by its field link): a shape
  // drawn with either looks the same. A NaN never equals.
  bool SameValues(const TGIS_ParamsLine& _other) const;
  std::size_t ValuesHash() const;
  void CopyValues(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini& _ini) override;
  // Section 0 stores its differences from a new line style, later sections theirs from
  // section 0's.
  void SaveToIni(TGIS_Ini& _ini) override;

 protected:
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override;
  void CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) override;

 private:
  TPenStyle FStyle = psSolid;
  std::shared_ptr<TGIS_SymbolAbstract> FSymbol;
  int32_t FWidth = 1;
  TGIS_ParamsField FWidthEx{this};
  int32_t FSymbolGap = 0;
  double FSymbolRotate = 0;
  TGIS_ParamsField FSymbolRotateEx{this};
  std::string FOutlineStyleEx;
};
