/*
 * Works out the state a symbol is drawn with: its scale, its measured pixel size, its rotation and
 * its offset from the anchor. Prepare takes over viewer, canvas, colours and size, then runs
 * Measure, which asks the overridable size methods and ends in CalcRotation. That in turn calls
 * CalcOffset and rotates its result. ScaleValue, RotateScale and the colour resolvers read this
 * state, so they are meaningful after Prepare. Unprepare lets go of the viewer and canvas.
 */
#include "styling/symbol_abstract.h"

#include <cmath>

#include "drawing/gis_font.h"
#include "drawing/gis_gdi.h"
#include "drawing/saturated_pixel.h"
#include "foundation/color_non_zero.h"
#include "foundation/ini_file.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_viewer.h"

namespace {

constexpr char kSideFileSection[] = "Halvorix Symbol";

// Hostile drawings can scale far beyond the pixel range; such values stop at its ends.
int32_t RoundToInt(double _value) { return drawing::RoundedPixel(_value); }

// The centre shift kept in "<symbol>.ini"; a missing or unreadable file gives none, a number
// that does not read raises.
TGIS_Point ReadCenter(const std::string& _name) {
  if (GisExtractExt(_name).empty()) return {0, 0};
  std::string x = "0";
  std::string y = "0";
  try {
    TGIS_IniFile side(_name + ".ini");
    x = side.ReadString(kSideFileSection, "Center.X", "0");
    y = side.ReadString(kSideFileSection, "Center.Y", "0");
  } catch (const std::exception&) {
    return {0, 0};
  }
  // Read outside the try block, so a conversion error passes on through the constructor and no
  // symbol is made.
  return {GisStrToFloatTolerant(x), GisStrToFloatTolerant(y)};
}

}  // namespace

TGIS_SymbolAbstract::TGIS_SymbolAbstract(const std::string& _name)
    : FName(_name), FCenter(ReadCenter(_name)) {}

void TGIS_SymbolAbstract::Prepare(const styling::SymbolViewer& _viewer, int32_t _size,
                                  TColor _color1, TColor _color2, double _angle, int32_t _gap,
                                  TGIS_LabelPosition _position, bool _marker, TGIS_GDI* _canvas2) {
  // Viewer and canvas are kept as plain pointers, so both must outlive the use of the symbol up to
  // Unprepare.
  symViewer = &_viewer;
  symCanvas = _canvas2 ? _canvas2 : _viewer.Canvas();
  symSize = _viewer.TwipsToPixels(_size);
  symColor1 = GisColorNonZero(_color1);
  symColor2 = GisColorNonZero(_color2);
  symAngle = _angle;
  symGap = _viewer.TwipsToPixels(_gap);
  symPosition = _position;
  if (_size == 0) {
    symSize = 0;
    symScale = 0;
  } else if (symHeight != 0) {
    // Pixels per unit of the drawing's own height: a size of 32 pixels for a height of 16 gives a
    // scale of 2.
    symScale = symSize / symHeight;
  } else {
    // A picture without content still gets a size, and draws nothing visible.
    symSize = 280;
    symScale = 1;
  }
  // Comes last because measuring reads the angle and position stored above, and overrides may read
  // the scale.
  Measure(_marker);
}

void TGIS_SymbolAbstract::Unprepare() {
  symViewer = nullptr;
  // Levels the font again so that later text on this canvas is not turned; this must happen before
  // the pointer is dropped.
  if (symCanvas && symCanvas->Font()) symCanvas->Font()->SetOrientation(0);
  symCanvas = nullptr;
}

// The order matters: by default CalcSize takes the larger of the width and height just stored, and
// the offset found through CalcRotation needs all three.
void TGIS_SymbolAbstract::Measure(bool _marker) {
  FWidth = CalcWidth();
  FHeight = CalcHeight();
  FSize = CalcSize();
  CalcRotation(symAngle, _marker);
}

void TGIS_SymbolAbstract::CalcOffset(TGIS_LabelPosition _position) {
  // Integer halves drop the remainder: a width of 41 moves the drawing by 20. Y grows downwards,
  // so the upper positions are negative.
  const int32_t halfW = FWidth / 2;
  const int32_t halfH = FHeight / 2;
  int32_t x = 0;
  int32_t y = 0;
  switch (_position) {
    case gisLabelPositionUpLeft:
      x = -halfW;
      y = -halfH;
      break;
    case gisLabelPositionUpCenter:
      y = -halfH;
      break;
    case gisLabelPositionUpRight:
      x = halfW;
      y = -halfH;
      break;
    case gisLabelPositionMiddleLeft:
      x = -halfW;
      break;
    case gisLabelPositionMiddleRight:
      x = halfW;
      break;
    case gisLabelPositionDownLeft:
      x = -halfW;
      y = halfH;
      break;
    case gisLabelPositionDownCenter:
      y = halfH;
      break;
    case gisLabelPositionDownRight:
      x = halfW;
      y = halfH;
      break;
    default:
      break;  // the middle, and the flow position, which no symbol caller passes
  }
  // Both axes take their percentage from FSize, not from their own extent: 10 percent of a size of
  // 40 shifts by 4 pixels. An axis without extent gets no shift.
  if (FWidth != 0) x += RoundToInt(FCenter.X * FSize / 100);
  if (FHeight != 0) y += RoundToInt(FCenter.Y * FSize / 100);
  symOffset = {x, y};
}

void TGIS_SymbolAbstract::CalcRotation(double _angle, bool _absolute) {
  symRot = symViewer ? symViewer->RotationAngle() : 0;
  symFullRot = _absolute ? _angle : _angle + symRot;
  symSin = std::sin(symFullRot);
  symCos = std::cos(symFullRot);
  // Starts afresh from the unrotated offset, so repeated calls do not add up their turns. A
  // quarter turn then takes (10, 0) to (0, 10).
  CalcOffset(symPosition);
  const TPoint o = symOffset;
  symOffset = {RoundToInt(o.X * symCos - o.Y * symSin), RoundToInt(o.X * symSin + o.Y * symCos)};
}

int32_t TGIS_SymbolAbstract::ScaleValue(double _value) const {
  return RoundToInt(_value * symScale);
}

// Rotates in the drawing's units and rounds once after scaling, so small coordinates do not lose
// their fractions before they are enlarged.
TPoint TGIS_SymbolAbstract::RotateScale(const TPoint& _point) const {
  return {ScaleValue(_point.X * symCos - _point.Y * symSin),
          ScaleValue(_point.X * symSin + _point.Y * symCos)};
}

TColor TGIS_SymbolAbstract::ResolveColor1(TColor _own) const {
  return symColor1 == kGisRenderColor ? _own : symColor1;
}

TColor TGIS_SymbolAbstract::ResolveColor2(TColor _own) const {
  return symColor2 == kGisRenderColor ? _own : symColor2;
}
