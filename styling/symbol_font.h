#pragma once

#include <string>

#include "drawing/vcl_types.h"
#include "styling/symbol_abstract.h"

// One character of a font, scaled to the style's size and turned with it, with a halo in the
// second colour when the two colours differ. Its name is "face:character[:style...]": a
// character field of one character is that character, a longer one a decimal code; the empty
// name stands for "Arial:?".
class TGIS_SymbolFont : public TGIS_SymbolAbstract {
 public:
  explicit TGIS_SymbolFont(const std::string& _name);

  const TFont& Font() const { return fntFont; }
  // A UTF-16 code unit.
  char16_t Char() const { return fntChar; }

  void Draw(int32_t _x, int32_t _y) override;
  void CalcRotation(double _angle, bool _absolute) override;

 protected:
  int32_t ExtentWidth() override;
  int32_t ExtentHeight() override;
  void Measure(bool _marker) override;

 private:
  // The prepared pixel size in points, at least 2; 0 for size 0.
  int32_t PointSize() const;
  void ApplyFont();
  // Sets the point size on the device's font; false when there is nothing to draw.
  bool FitFont();
  void TurnDeviceFont();
  std::string CharText() const;

  TFont fntFont;
  char16_t fntChar = 0;
};
