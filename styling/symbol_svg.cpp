#include "styling/symbol_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/paths.h"
#include "foundation/silent_abort.h"
#include "styling/svg_values.h"

namespace {

// Beyond this ratio of its sides a drawing is measured by its diagonal.
constexpr double kThinRatio = 100;

int32_t RoundToInt(double _value) { return static_cast<int32_t>(std::nearbyint(_value)); }

}  // namespace

TGIS_SymbolSVG::TGIS_SymbolSVG(const std::string& _name)
    : TGIS_SymbolAbstract(GisAbsolutePath(std::string(), _name)),
      oSvg(std::make_unique<TGIS_FileSVG>()) {
  FIsFileBased = true;
  FAutoCenter = true;
  if (!GisFileExistsNoRaise(FName)) throw EAbort();
  oSvg->Load(FName, std::nullopt);
  SetNaturalHeight();
}

TGIS_SymbolSVG::TGIS_SymbolSVG(const std::string& _name, std::span<const std::uint8_t> _stream)
    : TGIS_SymbolAbstract(GisAbsolutePath(std::string(), _name)),
      oSvg(std::make_unique<TGIS_FileSVG>()) {
  FAutoCenter = true;
  oSvg->Load(std::string(), _stream);
  SetNaturalHeight();
}

// The view box of an outside file may be far larger than any device: sizes are held within
// 32 bits, where the base's scaling would overflow.
int32_t TGIS_SymbolSVG::Scaled(double _value) const { return svgRoundToInt(_value * symScale); }

void TGIS_SymbolSVG::SetNaturalHeight() {
  const TRect& box = oSvg->SVGViewBox();
  const double w = std::max(std::fabs(1.0 * box.Right - box.Left), 1.0);
  const double h = std::max(std::fabs(1.0 * box.Top - box.Bottom), 1.0);
  symHeight = (w / h > kThinRatio || h / w > kThinRatio) ? std::hypot(w, h) : h;
}

int32_t TGIS_SymbolSVG::CalcWidth() {
  const TRect& box = oSvg->SVGViewBox();
  return Scaled(std::max(std::abs(1.0 * box.Left), std::abs(1.0 * box.Right)));
}

int32_t TGIS_SymbolSVG::CalcHeight() {
  const TRect& box = oSvg->SVGViewBox();
  return Scaled(std::max(std::abs(1.0 * box.Top), std::abs(1.0 * box.Bottom)));
}

int32_t TGIS_SymbolSVG::ExtentWidth() {
  const TRect& box = oSvg->SVGViewBox();
  return Scaled(box.Right) - Scaled(box.Left);
}

int32_t TGIS_SymbolSVG::ExtentHeight() {
  const TRect& box = oSvg->SVGViewBox();
  return Scaled(box.Bottom) - Scaled(box.Top);
}

void TGIS_SymbolSVG::CalcOffset(TGIS_LabelPosition _position) {
  // Centred: the renderer puts the middle of the view box on the anchor itself.
  if (FAutoCenter) {
    symOffset = {0, 0};
    return;
  }
  const TRect& box = oSvg->SVGViewBox();
  const int32_t b = (box.Right - box.Left) / 2;
  const int32_t c = (box.Bottom - box.Top) / 2;
  int32_t x = 0;
  int32_t y = 0;
  switch (_position) {
    case gisLabelPositionUpLeft:
      x = -b;
      y = -c;
      break;
    case gisLabelPositionUpCenter:
      y = -c;
      break;
    case gisLabelPositionUpRight:
      x = b;
      y = -c;
      break;
    case gisLabelPositionMiddleLeft:
      x = -b;
      break;
    case gisLabelPositionMiddleRight:
      x = b;
      break;
    case gisLabelPositionDownLeft:
      x = -b;
      y = c;
      break;
    case gisLabelPositionDownCenter:
      y = c;
      break;
    case gisLabelPositionDownRight:
      x = b;
      y = c;
      break;
    default:
      break;
  }
  // The centre shift is a percentage of the drawing's larger side.
  const int32_t reference = std::max(box.Right - box.Left, box.Bottom - box.Top);
  if (reference != 0) {
    x += RoundToInt(FCenter.X * reference / 100);
    y += RoundToInt(FCenter.Y * reference / 100);
  }
  symOffset = {Scaled(x), Scaled(y)};
}

void TGIS_SymbolSVG::Draw(int32_t _x, int32_t _y) {
  if (symSize < 1 || !symCanvas) return;
  oSvg->Draw(*symCanvas, {_x, _y}, symOffset, symSin, symCos, symScale, symColor1, symColor2);
}
