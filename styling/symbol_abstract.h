#pragma once

#include <cstdint>
#include <string>

#include "drawing/vcl_types.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

class TGIS_GDI;
namespace styling {
class SymbolViewer;
class LineSymbolWalk;
}

// A small drawing put where a plain pen or brush would otherwise be used: at a point, along a
// line or tiled over an area. Styles share symbols through the symbol list. A caller prepares a
// symbol for one viewer, size, colours and rotation, draws it at each anchor and unprepares it;
// the measured size and offset describe the last preparation only.
class TGIS_SymbolAbstract {
 public:
  // Reads the centre shift from the side file `_name` + ".ini" when the name has an extension.
  explicit TGIS_SymbolAbstract(const std::string& _name);
  virtual ~TGIS_SymbolAbstract() = default;

  TGIS_SymbolAbstract(const TGIS_SymbolAbstract&) = delete;
  TGIS_SymbolAbstract& operator=(const TGIS_SymbolAbstract&) = delete;

  const std::string& Name() const { return FName; }
  // Measured in pixels by the last preparation.
  int32_t Size() const { return FSize; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Percent of the size, X to the right, Y downwards.
  const TGIS_Point& Center() const { return FCenter; }
  void SetCenter(const TGIS_Point& _value) { FCenter = _value; }
  // Stored by its path in settings files; other symbols by their name.
  bool IsFileBased() const { return FIsFileBased; }
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool _value) { FAutoCenter = _value; }
  // The pixel offset of the drawing from its anchor, scaled and rotated.
  const TPoint& Offset() const { return symOffset; }

  // `_size` and `_gap` in the engine's size encoding, `_angle` in radians; a marker keeps its
  // angle, other symbols turn with the map. Draws on `_canvas2`, or the viewer's device when nil.
  void Prepare(const styling::SymbolViewer& _viewer, int32_t _size, TColor _color1, TColor _color2,
               double _angle, int32_t _gap, TGIS_LabelPosition _position, bool _marker,
               TGIS_GDI* _canvas2 = nullptr);
  virtual void Unprepare();
  virtual void ClearCache() {}
  // Draws with the anchor at device pixel (`_x`, `_y`).
  virtual void Draw(int32_t /*_x*/, int32_t /*_y*/) {}
  // Turns the prepared symbol to `_angle` (absolute, or added to the map's rotation).
  virtual void CalcRotation(double _angle, bool _absolute);

 protected:
  // Lays prepared symbols along lines with their prepared state.
  friend class styling::LineSymbolWalk;

  virtual int32_t CalcSize() { return FWidth > FHeight ? FWidth : FHeight; }
  virtual int32_t CalcWidth() { return ExtentWidth(); }
  virtual int32_t CalcHeight() { return ExtentHeight(); }
  virtual int32_t ExtentWidth() = 0;
  virtual int32_t ExtentHeight() = 0;
  virtual void Measure(bool _marker);
  virtual void CalcOffset(TGIS_LabelPosition _position);

  int32_t ScaleValue(double _value) const;
  TPoint RotateScale(const TPoint& _point) const;
  // The prepared colour, or `_own` when the style handed over the renderer's colour marker.
  TColor ResolveColor1(TColor _own) const;
  TColor ResolveColor2(TColor _own) const;

  std::string FName;
  int32_t FSize = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TGIS_Point FCenter{0, 0};
  bool FIsFileBased = false;
  bool FAutoCenter = false;

  double symRot = 0;
  double symFullRot = 0;
  double symSin = 0;
  double symCos = 1;
  const styling::SymbolViewer* symViewer = nullptr;
  TGIS_GDI* symCanvas = nullptr;
  double symHeight = 1.0;
  double symSize = 0;
  double symScale = 1.0;
  TColor symColor1 = 0;
  TColor symColor2 = 0;
  double symAngle = 0;
  int32_t symGap = 0;
  TGIS_LabelPosition symPosition = gisLabelPositionMiddleCenter;
  TPoint symOffset{0, 0};
};
