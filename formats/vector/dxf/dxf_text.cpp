/*
 * Independent helpers that turn alignment codes into a label position, a direction into radians,
 * and a "name=value" text into its two parts.
 */
#include "formats/vector/dxf/dxf_text.h"

#include <cmath>
#include <numbers>

#include "foundation/text_utils.h"

namespace dxf {

std::optional<TGIS_LabelPosition> LabelPositionOf(int _h, int _v) {
  int column = 0;
  switch (_h) {
    case 0: case 3: case 5: column = 0; break;
    case 1: case 4: column = 1; break;
    case 2: column = 2; break;
    default: return std::nullopt;
  }
  // Rows follow the column chosen above, so _h = 1 with _v = 3 gives gisLabelPositionDownCenter.
  static constexpr TGIS_LabelPosition kTable[3][3] = {
      {gisLabelPositionMiddleRight, gisLabelPositionUpRight, gisLabelPositionDownRight},
      {gisLabelPositionMiddleCenter, gisLabelPositionUpCenter, gisLabelPositionDownCenter},
      {gisLabelPositionMiddleLeft, gisLabelPositionUpLeft, gisLabelPositionDownLeft}};
  switch (_v) {
    case 0: case 2: return kTable[column][0];
    case 1: return kTable[column][1];
    case 3: return kTable[column][2];
    default: return std::nullopt;
  }
}

double DirectionAngle(double _x, double _y, double _epsilon) {
  // Taken before the division, which a zero _x would spoil; this needs an _epsilon above zero.
  if (std::fabs(_x) < _epsilon) return _y > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  return std::atan(_y / _x);
}

bool SplitNameValue(std::string_view _text, std::string& _name, std::string& _value) {
  // Only the first '=' splits: "A=b=c" gives "A" and "b=c". Without one the outputs stay
  // untouched, but a blank name returns false after both were overwritten.
  const std::size_t at = _text.find('=');
  if (at == std::string_view::npos) return false;
  _name = std::string(foundation::TrimBlanks(_text.substr(0, at)));
  _value = std::string(foundation::TrimBlanks(_text.substr(at + 1)));
  return !_name.empty();
}

}  // namespace dxf
