#pragma once

#include <cstdint>

#include "drawing/vcl_types.h"
#include "foundation/object.h"

// The logical brush of a geometric pen: style 0 solid, 1 empty (no line), 2 hatched (hatch
// index 0..5), 3 pattern (bitmap handle).
struct TGIS_LogBrush {
  std::uint32_t style = 0;
  TColor color = 0;
  std::uintptr_t hatch = 0;
  friend bool operator==(const TGIS_LogBrush&, const TGIS_LogBrush&) = default;
};

// End-cap and join flags of pens.
inline constexpr int GIS_PEN_ENDCAP_ROUND = 0x000, GIS_PEN_ENDCAP_SQUARE = 0x100,
                     GIS_PEN_ENDCAP_FLAT = 0x200;
inline constexpr int GIS_PEN_JOIN_ROUND = 0x0000, GIS_PEN_JOIN_BEVEL = 0x1000,
                     GIS_PEN_JOIN_MITER = 0x2000;

// The device's pen: the state of a line in the platform's numbering with a changed mark. The back
// ends make the native pen from it when they draw, and again only after a change.
class TGIS_Pen : public TGIS_ObjectDisposable {
 public:
  TGIS_Pen();

  void Reset();
  TGIS_LogBrush ResetLogBrush() const { return {0, FColor, 0}; }

  TColor Color() const { return FColor; }
  void SetColor(TColor _value);
  // 255 opaque down to 0 invisible: lines are composed over what lies beneath.
  std::uint8_t Opacity() const { return FOpacity; }
  void SetOpacity(std::uint8_t _value);
  int Width() const { return FWidth; }
  void SetWidth(int _value);
  TPenStyle Style() const { return static_cast<TPenStyle>(FStyle & 0xFF); }
  void SetStyle(TPenStyle _value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode _value);
  int EndCap() const { return FEndCap; }
  void SetEndCap(int _value);
  TGIS_LogBrush LogBrush() const { return FLogBrush; }
  void SetLogBrush(const TGIS_LogBrush& _value);

  void Assign(const TGIS_Pen& _source);
  void Assign(const TPen& _source);

  bool Changed() const { return FChanged; }

  // The raster-operation code of a pen mix.
  static int Rop2Of(TPenMode _mode);

 protected:
  TColor FColor = 0;
  int FWidth = 1;
  int FStyle = 0;
  TPenMode FMode = pmCopy;
  int FEndCap = 0;
  int FJoin = 0;
  TGIS_LogBrush FLogBrush;
  std::uint8_t FOpacity = 255;
  bool FChanged = false;
  bool FExSelected = false;
};

// The logical brush of a line pen: a pattern of the bitmap when there is one, else solid, empty
// or hatched (hatch index = pattern - 2) by the brush style.
TGIS_LogBrush GisLinePenLogBrush(TColor _color, TBitmap* _bitmap, TBrushStyle _pattern);

// The settings both drawing back ends give their pen for a line, an outline (flat ends) and a
// symbol's line (clear when the symbol has no size); a width of 0 draws nothing.
void GisApplyLinePen(TGIS_Pen& _pen, TColor _color, TPenStyle _style, TBitmap* _bitmap,
                     TBrushStyle _pattern, int _width);
void GisApplyOutlinePen(TGIS_Pen& _pen, TColor _color, TPenStyle _style, TBitmap* _bitmap,
                        TBrushStyle _pattern, int _width);
void GisApplySymbolLinePen(TGIS_Pen& _pen, TColor _color, int _width, int _size);

// Black handed to a native pen is $010101: pure 0 reads as "no colour" in places downstream.
TColor GisPenNativeColor(TColor _color);
