#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "foundation/tokenizer.h"

// Readers of the zone texts of a raster layer's pixel parameters. A zone is one text of values
// separated by commas; what the values mean depends on the list it comes from. Nothing here
// raises on bad text: unreadable parts fall back to the defaults stated with each reader.

// A zone text split at commas. A trailing "RGB" or "BGR" word (any case) tells the order in which
// numbers give their colours and is not counted as a value.
class T_ParseZones {
 public:
  explicit T_ParseZones(std::string_view _txt);

  int32_t Count() const { return FCount; }
  // Numbers are $RRGGBB (true, the default) or $BBGGRR.
  bool IsRGB() const { return FIsRGB; }
  // Part `_idx` as a raster colour ($RRGGBB): numbers in the order of IsRGB, colour names and
  // R:G:B texts as colours; an empty or missing part gives 0, unreadable text $010101.
  uint32_t ReadRGB(int32_t _idx) const;
  // Part `_idx` as a number ("." or "," as decimal separator); EConvertError when it is none.
  double ReadFloat(int32_t _idx) const;

 private:
  int32_t FCount = 0;
  bool FIsRGB = true;
  std::unique_ptr<TGIS_Tokenizer> tkn;
};

// Reads up to `_maxIndex` + 1 comma-separated colours of `_text` into `_values` (the rest 0);
// the number read, or -1 for a text without parts. Colours are read as colour texts, so 0 and
// text that is no colour give $010101.
int32_t ParseColorList(std::string_view _text, std::array<uint32_t, 4>& _values, int32_t _maxIndex);

namespace raster {

// A red, green, blue or grey map zone: values From .. To take a ramp from New1 to New2.
struct MapZone {
  uint32_t From = 0;
  uint32_t To = 0;
  uint32_t New1 = 0;
  uint32_t New2 = 0;
};

// "value1,value2,new1[,new2]"; false for a zone without a target (fewer than three values),
// which is skipped.
bool ParseMapZone(std::string_view _line, MapZone& _zone);

// Writes a linear ramp from New1 to New2 into entries From .. To of one channel of a 256-entry
// table, using the low byte of each value. `_channel` gives the entry's byte to write.
template <typename Table, typename Channel>
void FillRamp(Table& _table, Channel _channel, const MapZone& _zone) {
  int32_t from = static_cast<int32_t>(_zone.From & 0xFFu);
  int32_t to = static_cast<int32_t>(_zone.To & 0xFFu);
  const int32_t new1 = static_cast<int32_t>(_zone.New1 & 0xFFu);
  const int32_t new2 = static_cast<int32_t>(_zone.New2 & 0xFFu);
  if (from > to) std::swap(from, to);
  const int32_t d = to - from;
  if (d == 0) {
    _channel(_table[static_cast<size_t>(from)]) = static_cast<uint8_t>(new1);
    return;
  }
  const int32_t e = new2 - new1;
  const int32_t sign = e < 0 ? -1 : 1;
  const int32_t magnitude = e < 0 ? -e : e;
  for (int32_t k = 0; k <= d; ++k)
    _channel(_table[static_cast<size_t>(from + k)]) =
        static_cast<uint8_t>(new1 + sign * (k * magnitude / d));
}

// A channel value moved by `_shift` percent of 255 and spread away from (or toward) 128 by
// `_contrast` percent; results below 0 become 1, above 255 become 255.
uint8_t AdjustChannel(int32_t _value, int32_t _shift, int32_t _contrast);

}  // namespace raster
