/*
 * Keeps the drawing brush's settings and marks them changed when a setter brings a new value, so
 * that native brushes need rebuilding only then. FHatch has two readings chosen by FStyle: a hatch
 * index when hatched, a bitmap handle when patterned.
 */
#include "drawing/gis_brush.h"

#include <cstdint>

namespace {
constexpr int kSolid = 0, kEmpty = 1, kHatched = 2, kPattern = 3;
}  // namespace

TGIS_Brush::TGIS_Brush() {
  Reset();
  FChanged = false;
}

void TGIS_Brush::Reset() {
  FColor = clWhite;
  FStyle = kSolid;
  FHatch = 0;
  FOpacity = 255;
  FChanged = true;
}

void TGIS_Brush::SetColor(TColor _value) {
  if (FColor == _value) return;
  FColor = _value;
  FChanged = true;
}

void TGIS_Brush::SetOpacity(std::uint8_t _value) {
  if (FOpacity == _value) return;
  FOpacity = _value;
  FChanged = true;
}

TBrushStyle TGIS_Brush::Style() const {
  if (FStyle == kHatched) return static_cast<TBrushStyle>(FHatch + 2);
  return static_cast<TBrushStyle>(FStyle);
}

void TGIS_Brush::SetStyle(TBrushStyle _value) {
  // A pattern brush reads as 3, the same as hatch index 1, so without the pattern test a request
  // for style 3 would be ignored on it.
  if (FStyle != kPattern && Style() == _value) return;
  if (_value == bsSolid || _value == bsClear) {
    FStyle = _value == bsSolid ? kSolid : kEmpty;
    FHatch = 0;
  } else {
    FStyle = kHatched;
    FHatch = static_cast<std::uintptr_t>(_value) - 2;
  }
  FChanged = true;
}

void TGIS_Brush::SetBitmap(TBitmap* _value) {
  if (_value) SetHbitmap(_value->Handle());
}

void TGIS_Brush::SetHbitmap(std::uintptr_t _value) {
  if (FStyle == kPattern &&
      static_cast<std::uint32_t>(FHatch) == static_cast<std::uint32_t>(_value)) {
    return;
  }
  FStyle = kPattern;
  FHatch = _value;
  FChanged = true;
}

void TGIS_Brush::Assign(const TGIS_Brush& _source) {
  Reset();
  SetColor(_source.FColor);
  SetOpacity(_source.FOpacity);
  if (_source.FStyle == kPattern) {
    SetHbitmap(_source.FHatch);
  } else {
    SetStyle(_source.Style());
  }
}

void TGIS_Brush::Assign(const TBrush& _source) {
  Reset();
  SetColor(_source.Color);
  SetStyle(_source.Style);
  // Comes after the style, so a bitmap wins over it.
  if (_source.Bitmap) SetBitmap(_source.Bitmap);
}
