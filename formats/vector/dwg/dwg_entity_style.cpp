// The colour and the pen an entity's shape is styled with.

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "formats/vector/cad_palette.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_table_objects.h"
#include "foundation/colour.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

constexpr std::uint8_t kMethodByLayer = 0xC0;
constexpr std::uint8_t kMethodByLayerToo = 0xC7;
constexpr std::uint8_t kMethodTrueColor = 0xC2;
constexpr std::uint8_t kMethodIndexed = 0xC3;
constexpr std::uint8_t kMethodColorObject = 0xC8;
constexpr std::int16_t kIndexByLayer = 256;
// A colour this close to the background in every channel is drawn inverted against it.
constexpr int kNearBackground = 16;

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal:
// "DA" does not start with "DASH".
bool StartsWith(std::string_view _text, std::string_view _prefix) {
  return _text.substr(0, _prefix.size()) == _prefix;
}

std::string UpperCase(std::string_view _text) {
  std::string upper(_text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The pen of a line type's name; the first rule that matches wins.
TGIS_PenStyle PenOfLineTypeName(std::string_view _name) {
  const std::string upper = UpperCase(_name);
  if (_name.empty() || upper == "CONTINUOUS") return gisPsSolid;
  if (_name == "CENTER" || StartsWith(upper, "CENTER")) return gisPsDash;
  // The ISO names are compared whole, so "ISO dash dot" passes by and reaches its own rule, while
  // the prefix tests also take longer names such as "DASHED2".
  if (_name == "ISO dash" || StartsWith(upper, "DASH") || StartsWith(_name, "HIDDEN"))
    return gisPsDash;
  if (_name == "ISO dash dot") return gisPsDashDot;
  if (_name == "ISO dash double-dot") return gisPsDashDotDot;
  if (_name == "ISO dot" || StartsWith(_name, "DOT")) return gisPsDot;
  if (_name == "ISO dash triple-dot") return gisPsDashDotDot;
  if (_name == "ISO dash long gaps") return gisPsDash;
  return gisPsSolid;
}

}  // namespace

// Follows the colour to the object that defines it by calling itself with the layer or the colour
// object in the entity's place. Such a result is returned at once, because the inner call has
// already compared it with the background and a second pass could invert it back. A colour that
// cannot be resolved stays white and still goes through the comparison.
TGIS_Color TDWG_Reader::EntityColor(const TDWG_Object& _entity) const {
  int r = 255, g = 255, b = 255;
  const TDWG_Color& c = _entity.color;
  const TDWG_Layer* onLayer = DwgLayerOf(_entity.layer);
  switch (c.m()) {
    case kMethodByLayer:
    case kMethodByLayerToo:
      if (onLayer) return EntityColor(*onLayer);
      break;
    case kMethodTrueColor:
      r = c.r();
      g = c.g();
      b = c.b();
      break;
    case kMethodIndexed:
      // Index 256 with no layer found also fails the range test below and leaves the colour white,
      // so the palette is asked only for 0 to 255.
      if (c.index() == kIndexByLayer && onLayer) return EntityColor(*onLayer);
      if (c.index() >= 0 && c.index() <= 255) {
        const CadRgb rgb = CadPaletteColor(c.index());
        r = rgb.R;
        g = rgb.G;
        b = rgb.B;
      }
      break;
    case kMethodColorObject:
      if (_entity.colorRef && _entity.colorRef->obj &&
          _entity.colorRef->obj->typeId == kDwgTypeDbColor)
        return EntityColor(*_entity.colorRef->obj);
      break;
    default:
      break;
  }
  // With no layer or viewer the background counts as black, and the XOR below then changes
  // nothing. On a white background 250, 250, 250 turns into 5, 5, 5.
  const TGIS_Color background =
      layer && layer->Viewer() ? GisColorToRGB(layer->Viewer()->Color()) : 0;
  const int br = static_cast<int>(background & 0xFF);
  const int bg = static_cast<int>((background >> 8) & 0xFF);
  const int bb = static_cast<int>((background >> 16) & 0xFF);
  if (std::abs(br - r) < kNearBackground && std::abs(bg - g) < kNearBackground &&
      std::abs(bb - b) < kNearBackground) {
    r ^= br;
    g ^= bg;
    b ^= bb;
  }
  return static_cast<TGIS_Color>(r) | (static_cast<TGIS_Color>(g) << 8) |
         (static_cast<TGIS_Color>(b) << 16);
}

// Only the flags 0 and 2 are special; with any other value the entity's own line type is used. A
// line type that is not found gives a solid pen.
TGIS_PenStyle TDWG_Reader::EntityLineStyle(const TDWG_Object& _entity) const {
  constexpr std::uint8_t kContinuous = 2;
  constexpr std::uint8_t kByLayer = 0;
  if (_entity.lineTypeFlags == kContinuous) return gisPsSolid;
  const TDWG_LineType* lineType = nullptr;
  if (_entity.lineTypeFlags == kByLayer) {
    if (const TDWG_Layer* onLayer = DwgLayerOf(_entity.layer))
      lineType = DwgLineTypeOf(onLayer->lineTypeHandle);
  } else {
    lineType = DwgLineTypeOf(_entity.ltype);
  }
  return lineType ? PenOfLineTypeName(lineType->entryName) : gisPsSolid;
}
