#pragma once

#include <cstdint>

#include "drawing/vcl_types.h"
#include "foundation/object.h"

// The device's brush: colour and platform style (0 solid, 1 empty, 2 hatched, 3 pattern) with
// the hatch index or pattern bitmap handle, and a changed mark.
class TGIS_Brush : public TGIS_ObjectDisposable {
 public:
  TGIS_Brush();

  void Reset();
  TColor Color() const { return FColor; }
  void SetColor(TColor _value);
  // 255 opaque down to 0 invisible: the fill is composed over what lies beneath.
  std::uint8_t Opacity() const { return FOpacity; }
  void SetOpacity(std::uint8_t _value);
  // A hatched brush reads as its hatch index + 2; a pattern brush reads as 3.
  TBrushStyle Style() const;
  void SetStyle(TBrushStyle _value);
  void SetBitmap(TBitmap* _value);
  std::uintptr_t GetHbitmap() const { return FHatch; }
  void SetHbitmap(std::uintptr_t _value);

  void Assign(const TGIS_Brush& _source);
  void Assign(const TBrush& _source);

  bool Changed() const { return FChanged; }
  int PlatformStyle() const { return FStyle; }

 protected:
  TColor FColor = clWhite;
  int FStyle = 0;
  std::uintptr_t FHatch = 0;
  std::uint8_t FOpacity = 255;
  bool FChanged = false;
};
