#include "formats/vector/dxf/dxf_text.h"

#include <cmath>
#include <numbers>

#include "foundation/text_utils.h"

namespace dxf {

namespace {

void ReplaceAll(std::string& _text, std::string_view _from, std::string_view _to) {
  std::size_t at = 0;
  while ((at = _text.find(_from, at)) != std::string::npos) {
    _text.replace(at, _from.size(), _to);
    at += _to.size();
  }
}

}  // namespace

std::string LabelOfText(std::string_view _text) {
  std::string text(_text);
  if (text.find_first_of("{\\") == std::string::npos) return text;
  ReplaceAll(text, "\\P", "<BR>");
  ReplaceAll(text, "\\L", "<U>");
  ReplaceAll(text, "\\l", "</U>");
  ReplaceAll(text, "}", "");
  const std::size_t semicolon = text.find(';');
  if (semicolon != std::string::npos) text.erase(0, semicolon + 1);
  return text;
}

std::optional<TGIS_LabelPosition> LabelPositionOf(int _h, int _v) {
  int column = 0;
  switch (_h) {
    case 0: case 3: case 5: column = 0; break;
    case 1: case 4: column = 1; break;
    case 2: column = 2; break;
    default: return std::nullopt;
  }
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
  if (std::fabs(_x) < _epsilon) return _y > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  return std::atan(_y / _x);
}

bool SplitNameValue(std::string_view _text, std::string& _name, std::string& _value) {
  const std::size_t at = _text.find('=');
  if (at == std::string_view::npos) return false;
  _name = std::string(foundation::TrimBlanks(_text.substr(0, at)));
  _value = std::string(foundation::TrimBlanks(_text.substr(at + 1)));
  return !_name.empty();
}

}  // namespace dxf
