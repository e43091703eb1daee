/*
 * Turns the comma-separated zone texts of a raster layer into numbers and raster colours, and
 * shifts single channel values. T_ParseZones splits its text once in the constructor and settles
 * there how many values there are and in which order numbers give their colours, so the later
 * reads only look up a token and convert it. ParseColorList is the plain reader without an order
 * word, and ParseMapZone builds on it to fill a MapZone. AdjustChannel stands apart and works on
 * one byte value.
 */
#include "formats/raster/pixel_zones.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "formats/raster/pixel_arith.h"
#include "foundation/number_text.h"
#include "foundation/pixel_buffer.h"
#include "foundation/text_utils.h"
#include "styling/style_value_texts.h"

T_ParseZones::T_ParseZones(std::string_view _txt) : tkn(std::make_unique<TGIS_Tokenizer>()) {
  tkn->ExecuteEx(_txt);
  FCount = static_cast<int32_t>(tkn->Result().size());
  // The order word stays among the tokens and only the count drops: "10,20,255,BGR" has four
  // tokens and a Count of 3.
  if (FCount > 0) {
    const std::string& last = tkn->Result().back();
    if (foundation::SameTextAscii(last, "RGB")) {
      --FCount;
    } else if (foundation::SameTextAscii(last, "BGR")) {
      --FCount;
      FIsRGB = false;
    }
  }
}

uint32_t T_ParseZones::ReadRGB(int32_t _idx) const {
  if (_idx < 0 || _idx >= static_cast<int32_t>(tkn->Result().size())) return 0;
  const std::string& s = tkn->Result()[static_cast<size_t>(_idx)];
  if (s.empty()) return 0;
  const TGIS_Color c = GisTextToColor(s, 0);
  // Only plain numbers depend on the order word. Names and texts with a colon after the first
  // character are exchanged in either case, while numbers under RGB are returned as they were
  // read.
  const bool components = s.find(':', 1) != std::string::npos;
  const bool name = s[0] != '$' && !std::isdigit(static_cast<unsigned char>(s[0]));
  // A colour ($BBGGRR) becomes a raster colour by exchanging red and blue.
  if (components || name || !FIsRGB) return TGIS_PixelBGR::FromColor(c).ToRasterRGB();
  return c;
}

double T_ParseZones::ReadFloat(int32_t _idx) const {
  const bool inside = _idx >= 0 && _idx < static_cast<int32_t>(tkn->Result().size());
  return GisStrToFloatTolerant(inside ? tkn->Result()[static_cast<size_t>(_idx)] : "");
}

int32_t ParseColorList(std::string_view _text, std::array<uint32_t, 4>& _values,
                       int32_t _maxIndex) {
  _values.fill(0);
  TGIS_Tokenizer tokens;
  tokens.ExecuteEx(_text);
  const auto& parts = tokens.Result();
  if (parts.empty()) return -1;
  // The array's size caps the caller's index, so parts beyond the fourth are ignored rather than
  // written past the end.
  const int32_t limit = std::min<int32_t>(_maxIndex + 1, static_cast<int32_t>(_values.size()));
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(parts.size()), limit);
  for (int32_t i = 0; i < count; ++i)
    _values[static_cast<size_t>(i)] = GisTextToColor(parts[static_cast<size_t>(i)], 0);
  return count;
}

namespace raster {

bool ParseMapZone(std::string_view _line, MapZone& _zone) {
  std::array<uint32_t, 4> values{};
  const int32_t count = ParseColorList(_line, values, 3);
  // This also catches the -1 of a text without parts, and _zone is left untouched.
  if (count < 3) return false;
  const auto nonBlack = [](uint32_t _v) { return (_v & 0xFFFFFFu) == 0 ? 0x010101u : _v; };
  _zone.From = nonBlack(values[0]);
  _zone.To = nonBlack(values[1]);
  _zone.New1 = values[2];
  // Three values make a flat ramp: with New2 equal to New1 the whole range takes one value.
  _zone.New2 = count == 3 ? values[2] : values[3];
  return true;
}

uint8_t AdjustChannel(int32_t _value, int32_t _shift, int32_t _contrast) {
  // Whole-number division drops the fraction, so a shift of 10 adds 25. With _value 100, _shift 20
  // and _contrast 100, b is 100 + 51 = 151, x is 23 and the result 174.
  const int32_t b = _value + _shift * 255 / 100;
  const double x = std::abs(128 - b) * static_cast<double>(_contrast) / 100.0;
  const int32_t r = b < 128 ? Trunc(b - x) : Trunc(b + x);
  if (r < 0) return 1;
  if (r > 255) return 255;
  return static_cast<uint8_t>(r);
}

}  // namespace raster
