/*
 * Turns an element's colour index, weight, line style and fill into the line, marker, label and
 * area parameters its shape is drawn with. The Apply functions write into the section they are
 * given and take their values from the lookups above them, which keep no state. A text needs two
 * calls in order: ApplyPointLook binds the label to its field and sets plain defaults, then a text
 * look replaces the colour and adds font, position and rotation.
 */
#include "formats/vector/dgn/dgn_symbology.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "viewer/viewer.h"

namespace dgn {

namespace {

constexpr int kLineNearTolerance = 8;
constexpr int kTextNearTolerance = 16;
constexpr int kEntryZeroTolerance = 16;
constexpr int kMarkerTwips = 90;
// A label box 1000 pixels wide (negative sizes are pixels).
constexpr int kLabelWidth = -1000;
constexpr int kTwipsPerInch = 1440;
constexpr int kPixelsPerInch = 96;
// Weights beyond any pen's width are drawn at this one.
constexpr int kWidestWeight = 0xFFFF;
constexpr std::uint32_t kTableSize = 256;

struct Rgb {
  int R, G, B;
};

// No range check is made here: the index must already be 0..255. Entry 2 is read from bytes 6, 7
// and 8.
Rgb entry(const ColorTable& _table, int _index) {
  const auto at = static_cast<std::size_t>(3 * _index);
  return {_table[at], _table[at + 1], _table[at + 2]};
}

Rgb split(TGIS_Color _color) {
  return {static_cast<int>(_color & 0xFF), static_cast<int>((_color >> 8) & 0xFF),
          static_cast<int>((_color >> 16) & 0xFF)};
}

// The comparison is strict and every channel must pass: with tolerance 8, differences of 7, 0 and
// 7 are near, but a single difference of 8 is not.
bool near(const Rgb& _a, const Rgb& _b, int _tolerance) {
  return std::abs(_a.R - _b.R) < _tolerance && std::abs(_a.G - _b.G) < _tolerance &&
         std::abs(_a.B - _b.B) < _tolerance;
}

}  // namespace

TGIS_Color ColorLookup(const LookContext& _look, int _index) {
  // The second modulo brings negative remainders into the table: -1 gives 255, and 256 gives 0.
  const Rgb e = entry(_look.Table, ((_index % 256) + 256) % 256);
  const TGIS_Color color = GisMakeRGBColor(e.R, e.G, e.B);
  if (color != _look.Background) return color;
  const Rgb bg = split(_look.Background);
  const Rgb e0 = entry(_look.Table, 0);
  // On a white background with an entry 0 of 250, 250, 250, the exclusive or gives 5, 5, 5, which
  // stands out.
  if (near(bg, e0, kEntryZeroTolerance))
    return GisMakeRGBColor(e0.R ^ bg.R, e0.G ^ bg.G, e0.B ^ bg.B);
  return GisMakeRGBColor(e0.R, e0.G, e0.B);
}

bool IsColorNearBackground(const LookContext& _look, int _index, int _tolerance) {
  // No wrapping here, unlike ColorLookup: index 256 is compared as black, not as entry 0.
  const Rgb e = _index >= 0 && _index <= 255 ? entry(_look.Table, _index) : Rgb{0, 0, 0};
  return near(split(_look.Background), e, _tolerance);
}

int WeightToWidth(const LookContext& _look, int _weight) {
  if (_look.Version8 && _weight < 0) return 1;
  const int weight = std::min(_weight, kWidestWeight);
  // Weight 3 becomes 4 pixels on a viewer, or 3 * 1440 / 96 = 45 twips without one. The cap above
  // keeps weight + 1 from overflowing.
  const int width =
      _look.Viewer ? _look.Viewer->PixelsToTwips(weight + 1)
                   : static_cast<int>(std::lround(weight * static_cast<double>(kTwipsPerInch) / kPixelsPerInch));
  return _look.Version8 && width == 0 ? 1 : width;
}

int ColorIndexV8(std::uint32_t _index) {
  // Values that fit are left for ColorLookup to wrap. A larger one could turn negative in the
  // cast, so it is reduced first: 0x80000005 becomes 5.
  if (_index <= static_cast<std::uint32_t>(INT32_MAX)) return static_cast<int>(_index);
  return static_cast<int>(_index % kTableSize);
}

TPenStyle StyleToPenStyle(int _style) {
  switch (_style) {
    case 1: return psDot;
    case 2: case 3: case 5: return psDash;
    case 4: case 7: return psDashDot;
    case 6: return psDashDotDot;
    default: return psSolid;
  }
}

// Codes without a case of their own, such as 7, fall to the middle centre.
TGIS_LabelPosition JustToLabelPosition(int _justification) {
  switch (_justification) {
    case 0: return gisLabelPositionUpLeft;
    case 1: return gisLabelPositionMiddleLeft;
    case 2: return gisLabelPositionDownLeft;
    case 6: return gisLabelPositionUpCenter;
    case 8: return gisLabelPositionDownCenter;
    case 12: return gisLabelPositionUpRight;
    case 13: return gisLabelPositionMiddleRight;
    case 14: return gisLabelPositionDownRight;
    default: return gisLabelPositionMiddleCenter;
  }
}

void ApplyLineLook(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                   const ElementLook& _element) {
  TGIS_ParamsLine& line = _params.Line();
  line.SetSmartSize(0);
  line.SetWidth(WeightToWidth(_look, _element.Weight));
  line.SetStyle(StyleToPenStyle(_element.Style));
  if (IsColorNearBackground(_look, _element.Color, kLineNearTolerance)) {
    line.SetColor(0);
    line.SetOutlineColor(ColorLookup(_look, _element.Color));
    // When the lookup itself gives black, a halo could not be told from the line, so the outline
    // width stays as it was.
    if (line.OutlineColor() != line.Color()) line.SetOutlineWidth(1);
  } else {
    line.SetColor(ColorLookup(_look, _element.Color));
  }
}

void ApplyPointLook(TGIS_ParamsSectionVector& _params) {
  TGIS_ParamsMarker& marker = _params.Marker();
  marker.SetSmartSize(0);
  marker.SetSize(kMarkerTwips);
  TGIS_ParamsLabel& label = _params.Labels();
  label.SetField("DGN_LABEL");
  label.SetWidth(kLabelWidth);
  label.SetColor(0);
  label.SetOutlineWidth(0);
  label.SetPattern(bsClear);
}

void ApplyTextLook(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                   const ElementLook& _element, int _justification, int _degrees) {
  TGIS_ParamsLabel& label = _params.Labels();
  label.SetColor(ColorLookup(_look, _element.Color));
  TFont font = label.Font();
  // Reads back the label colour, so SetColor has to come first; the change to the local font takes
  // effect through SetFont.
  font.Color = IsColorNearBackground(_look, _element.Color, kTextNearTolerance) ? 0 : label.Color();
  label.SetFont(font);
  label.SetPosition(TGIS_LabelPositions{JustToLabelPosition(_justification)});
  label.SetAlignment(gisLabelAlignmentLeftJustify);
  // Degrees become radians with the sign turned: 90 gives about -1.5708.
  label.SetRotate(static_cast<float>(-_degrees * std::numbers::pi / 180));
}

void ApplyTextLookV8(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                     const ElementLook& _element, int _justification, double _radians,
                     bool _hasText) {
  TGIS_ParamsLabel& label = _params.Labels();
  label.SetColor(ColorLookup(_look, _element.Color));
  TFont font = label.Font();
  font.Color = _hasText && IsColorNearBackground(_look, _element.Color, kTextNearTolerance)
                   ? 0
                   : label.Color();
  label.SetFont(font);
  label.SetPosition(TGIS_LabelPositions{JustToLabelPosition(_justification)});
  label.SetAlignment(gisLabelAlignmentLeftJustify);
  label.SetRotate(-_radians);
}

void ApplyAreaLook(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                   const ElementLook& _element) {
  TGIS_ParamsArea& area = _params.Area();
  area.SetSmartSize(0);
  area.SetOutlineColor(ColorLookup(_look, _element.Color));
  area.SetOutlineWidth(WeightToWidth(_look, _element.Weight));
  area.SetOutlineStyle(StyleToPenStyle(_element.Style));
  // The fill colour serves only as a switch: a filled shape takes the element's own colour, the
  // same as its outline.
  if (_element.FillColor != 0) {
    area.SetPattern(bsSolid);
    area.SetColor(ColorLookup(_look, _element.Color));
  } else {
    area.SetPattern(bsClear);
  }
}

}  // namespace dgn
