/*
 * Keeps the state of a line pen and maps drawing requests onto it. Setters raise the changed mark
 * on a real difference, which lets the back ends keep their native pen between draws. Colour is
 * held twice, in the pen and in its logical brush, and the setters for either one update the
 * other. The free functions at the end combine the setters for lines, outlines and symbols.
 */
#include "drawing/gis_pen.h"

#include <array>

TColor GisPenNativeColor(TColor _color) { return _color == 0 ? 0x010101 : _color; }

TGIS_LogBrush GisLinePenLogBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern) {
  // A bitmap takes precedence over the brush style.
  if (_bitmap != nullptr) return {3, _color, _bitmap->Handle()};
  switch (_pattern) {
    case bsSolid:
      return {0, _color, 0};
    case bsClear:
      return {1, _color, 0};
    default:
      // Hatch numbering starts two after the brush styles: ordinal 2 gives hatch 0 and ordinal 7
      // gives hatch 5.
      return {2, _color, static_cast<std::uintptr_t>(_pattern - 2)};
  }
}

TGIS_Pen::TGIS_Pen() {
  Reset();
  // Reset has raised the mark; a new pen starts unmarked, and the back ends build their first
  // native pen because they hold none yet.
  FChanged = false;
  FExSelected = false;
}

void TGIS_Pen::Reset() {
  FColor = 0;
  FWidth = 1;
  FStyle = psSolid;
  FMode = pmCopy;
  FEndCap = GIS_PEN_ENDCAP_ROUND;
  FJoin = GIS_PEN_JOIN_ROUND;
  // Must follow the colour assignment, since ResetLogBrush reads FColor.
  FLogBrush = ResetLogBrush();
  FOpacity = 255;
  FChanged = true;
}

void TGIS_Pen::SetColor(TColor _value) {
  if (FColor == _value) return;
  FColor = _value;
  FLogBrush.color = _value;
  FChanged = true;
}

void TGIS_Pen::SetOpacity(std::uint8_t _value) {
  if (FOpacity == _value) return;
  FOpacity = _value;
  FChanged = true;
}

void TGIS_Pen::SetWidth(int _value) {
  if (FWidth == _value) return;
  FWidth = _value;
  FChanged = true;
}

void TGIS_Pen::SetStyle(TPenStyle _value) {
  // The style ordinals and the platform's pen-style numbers coincide.
  static constexpr std::array<int, 9> kPlatformStyle{0, 1, 2, 3, 4, 5, 6, 7, 8};
  // at() throws std::out_of_range for an ordinal above 8.
  const int style = kPlatformStyle.at(static_cast<std::size_t>(_value));
  if (FStyle == style) return;
  FStyle = style;
  FChanged = true;
}

void TGIS_Pen::SetMode(TPenMode _value) {
  if (FMode == _value) return;
  FMode = _value;
  FChanged = true;
}

void TGIS_Pen::SetEndCap(int _value) {
  if (FEndCap == _value) return;
  FEndCap = _value;
  FChanged = true;
}

void TGIS_Pen::SetLogBrush(const TGIS_LogBrush& _value) {
  if (FLogBrush == _value) return;
  FLogBrush = _value;
  FColor = _value.color;
  FChanged = true;
}

void TGIS_Pen::Assign(const TGIS_Pen& _source) {
  SetColor(_source.FColor);
  SetOpacity(_source.FOpacity);
  SetWidth(_source.FWidth);
  SetStyle(_source.Style());
  SetMode(_source.FMode);
  SetEndCap(_source.FEndCap);
  FJoin = 0;
  // Comes last so that the source's complete brush replaces the one SetColor has touched.
  SetLogBrush(_source.FLogBrush);
}

void TGIS_Pen::Assign(const TPen& _source) {
  Reset();
  FColor = _source.Color;
  FWidth = _source.Width;
  FStyle = _source.Style;
  FMode = _source.Mode;
  FEndCap = GIS_PEN_ENDCAP_ROUND;
  FJoin = 0;
  FLogBrush = {0, _source.Color, 0};
  FChanged = true;
}

int TGIS_Pen::Rop2Of(TPenMode _mode) {
  static constexpr std::array<int, 16> kRop2{1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
  const auto index = static_cast<std::size_t>(_mode);
  // A mode outside the table, negative ones included through the unsigned cast, gives 13, the
  // platform's plain copy.
  return index < kRop2.size() ? kRop2[index] : 13;
}

namespace {
constexpr int kEndCapFlat = 0x200;
}

void GisApplyLinePen(TGIS_Pen& _pen, TColor _color, TPenStyle _style, TBitmap* _bitmap,
                     TBrushStyle _pattern, int _width) {
  _pen.SetStyle(_style);
  _pen.SetLogBrush(GisLinePenLogBrush(_color, _bitmap, _pattern));
  _pen.SetWidth(_width);
  _pen.SetColor(_color);
  _pen.SetEndCap(0);
  // Must come after the requested style is set, or that style would bring the line back.
  if (_width == 0) _pen.SetStyle(psClear);
}

void GisApplyOutlinePen(TGIS_Pen& _pen, TColor _color, TPenStyle _style, TBitmap* _bitmap,
                        TBrushStyle _pattern, int _width) {
  GisApplyLinePen(_pen, _color, _style, _bitmap, _pattern, _width);
  // Overrides the round cap (0) that GisApplyLinePen has just set.
  _pen.SetEndCap(kEndCapFlat);
}

void GisApplySymbolLinePen(TGIS_Pen& _pen, TColor _color, int _width, int _size) {
  _pen.SetLogBrush({0, _color, 0});
  _pen.SetColor(_color);
  _pen.SetWidth(_width);
  _pen.SetEndCap(kEndCapFlat);
  _pen.SetStyle(_size == 0 ? psClear : psSolid);
}
