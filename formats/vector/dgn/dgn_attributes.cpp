/*
 * Decodes the display header at fixed offsets, then walks the 16-bit words of the linkage area for
 * entity links and a fill colour. The header comes first because a bit of its Properties tells
 * whether there are linkages. The body is left at byte 32 on return.
 */
#include "formats/vector/dgn/dgn_attributes.h"

#include <algorithm>

namespace dgn {

namespace {

constexpr std::int32_t kDisplayHeaderSize = 32;
constexpr int kLinkagesPresent = 0x800;
constexpr std::uint16_t kUserDataLinkage = 0x1007;
constexpr std::uint16_t kFillColorLinkage = 0x41;
constexpr std::uint16_t kDatabaseUserLinkage = 0x0F81;

// Links beyond kMaxLinkages are dropped, but the scan goes on and can still find a fill colour.
void keep(ElementLinkages& _result, std::int32_t _entity, std::int64_t _link) {
  if (_result.Items.size() < kMaxLinkages) _result.Items.push_back({_entity, _link});
}

}  // namespace

ElementLinkages ReadAttributes(ElementBody& _body, bool _cellLibrary, DisplayHeader& _display) {
  ElementLinkages result;
  if (_body.Size() >= kDisplayHeaderSize && !_cellLibrary) {
    _body.SetPosition(24);
    _display.GraphicGroup = _body.Word();
    _body.SetPosition(28);
    _display.Properties = _body.Word();
    _display.Class = _display.Properties & 0x0F;
    _display.Invisible = (_display.Properties & 0x80) != 0;
    const std::uint8_t symbology = _body.Byte();
    // Style is the low three bits and weight the upper five: 0x2B gives style 3, weight 5.
    _display.Style = symbology & 7;
    _display.Weight = symbology >> 3;
    _display.Color = _body.Byte() + 1;
  }

  std::int64_t start = 0;
  std::int64_t end = 0;
  // When the header was not read above, this tests the Properties the caller passed in.
  if (_display.Properties & kLinkagesPresent) {
    _body.SetPosition(26);
    // The offset is stored in words counted from byte 28: a stored 2 gives byte 32.
    const std::int64_t offset = 2 * static_cast<std::int64_t>(_body.Word()) + 28;
    start = offset;
    end = _body.Size();
    result.StartPastEnd = offset > end;
  }
  _body.SetPosition(static_cast<std::int32_t>(std::min<std::int64_t>(start, _body.Size())));
  while (_body.Position() < end) {
    const std::uint16_t h = _body.Word();
    // The top bit is ignored, so 0x0000 and 0x8000 both start a link.
    if ((h & 0x7FFF) == 0) {
      const std::int32_t entity = _body.Word();
      const std::int64_t low = _body.Word();
      const std::int64_t high = _body.Word();
      // Only the low byte of the high word counts: high 0x0102 and low 5 give 131077. The
      // user-data form below takes the whole word.
      keep(result, entity, (high & 0xFF) * 65536 + low);
    } else if ((h & 0x7FFF) == kUserDataLinkage) {
      const std::uint16_t id = _body.Word();
      if (id == kFillColorLinkage) {
        _body.Word();
        _body.Word();
        result.FillColor = _body.Byte();
        _body.Byte();
        _body.Word();
        _body.Word();
        _body.Word();
      } else {
        // An unknown user linkage ends the scan; links found so far are kept.
        if (_body.Word() != kDatabaseUserLinkage) break;
        const std::int32_t entity = _body.Word();
        const std::int64_t low = _body.Word();
        const std::int64_t high = _body.Word();
        keep(result, entity, high * 65536 + low);
        _body.Word();
        _body.Word();
      }
    }
  }
  _body.SetPosition(kDisplayHeaderSize);
  return result;
}

}  // namespace dgn
