#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "styling/file_svg.h"
#include "styling/symbol_abstract.h"

// A vector symbol drawn from an SVG file: its view box gives its natural size, it is centred on
// its anchor (AutoCenter), and black in the drawing takes the style's colours.
class TGIS_SymbolSVG : public TGIS_SymbolAbstract {
 public:
  // From the file the name gives; a missing file aborts silently (EAbort), a file that does not
  // read raises EGIS_Exception.
  explicit TGIS_SymbolSVG(const std::string& _name);
  // From the file's contents held in memory; raises EGIS_Exception when they do not read.
  TGIS_SymbolSVG(const std::string& _name, std::span<const std::uint8_t> _stream);

  const TGIS_FileSVG& Drawing() const { return *oSvg; }

  void Draw(int32_t _x, int32_t _y) override;

 protected:
  int32_t CalcWidth() override;
  int32_t CalcHeight() override;
  int32_t ExtentWidth() override;
  int32_t ExtentHeight() override;
  void CalcOffset(TGIS_LabelPosition _position) override;

 private:
  void SetNaturalHeight();
  int32_t Scaled(double _value) const;

  std::unique_ptr<TGIS_FileSVG> oSvg;
};
