#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styling/symbol_abstract.h"

// A dash pattern written in the symbol's name, for lines and outlines only: the lengths between
// "[" and "]", each a number followed by "W" (line widths) or "T" (twips), as in "<DASH[10W 5W]>".
// Pieces alternate between the style's first colour and the viewer's background colour.
class TGIS_SymbolLine : public TGIS_SymbolAbstract {
 public:
  explicit TGIS_SymbolLine(const std::string& _name);

  // Positive entries are twips, negative entries multiples of the line width; never 0. Fewer
  // than two entries draw the plain line.
  const std::vector<int32_t>& Pattern() const { return arStyle; }

 protected:
  int32_t CalcSize() override;
  int32_t ExtentWidth() override { return 1; }
  int32_t ExtentHeight() override { return 1; }

 private:
  std::vector<int32_t> arStyle;
};
