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
  const TSvgViewBox& box = oSvg->SVGViewBox();
  const double w = std::max(std::fabs(box.Right - box.Left), 1.0);
  const double h = std::max(std::fabs(box.Top - box.Bottom), 1.0);
  symHeight = (w / h > kThinRatio || h / w > kThinRatio) ? std::hypot(w, h) : h;
}

// The drawing is centred on its anchor whatever the view box's origin: it measures the view
// box's sides.
int32_t TGIS_SymbolSVG::CalcWidth() {
  const TSvgViewBox& box = oSvg->SVGViewBox();
  return Scaled(std::fabs(box.Right - box.Left));
}

int32_t TGIS_SymbolSVG::CalcHeight() {
  const TSvgViewBox& box = oSvg->SVGViewBox();
  return Scaled(std::fabs(box.Bottom - box.Top));
}

int32_t TGIS_SymbolSVG::ExtentWidth() {
  const TSvgViewBox& box = oSvg->SVGViewBox();
  return Scaled(box.Right) - Scaled(box.Left);
}

int32_t TGIS_SymbolSVG::ExtentHeight() {
  const TSvgViewBox& box = oSvg->SVGViewBox();
  return Scaled(box.Bottom) - Scaled(box.Top);
}

void TGIS_SymbolSVG::CalcOffset(TGIS_LabelPosition _position) {
  // Centred: the renderer puts the middle of the view box on the anchor itself.
  if (FAutoCenter) {
    symOffset = {0, 0};
    return;
  }
  const TSvgViewBox& box = oSvg->SVGViewBox();
  const double b = (box.Right - box.Left) / 2;
  const double c = (box.Bottom - box.Top) / 2;
  double x = 0;
  double y = 0;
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
  const double reference = std::max(box.Right - box.Left, box.Bottom - box.Top);
  if (reference != 0) {
    x += FCenter.X * reference / 100;
    y += FCenter.Y * reference / 100;
  }
  symOffset = {Scaled(x), Scaled(y)};
}

void TGIS_SymbolSVG::Draw(int32_t _x, int32_t _y) {
  if (symSize < 1 || !symCanvas) return;
  oSvg->Draw(*symCanvas, {_x, _y}, symOffset, symSin, symCos, symScale, symColor1, symColor2);
}
