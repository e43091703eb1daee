#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/colour.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/graphic.h"
#include "platform/gdi/region.h"
#include "platform/gdi/screen_geometry.h"

// The platform types the drawing device and its tools are written against, mapped onto the
// platform layer.

using TColor = TGIS_Color;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clWindowText = 0xFF000008;

using TCanvas = platform::gdi::Canvas;
using TBitmap = platform::gdi::Bitmap;
using TGraphic = platform::gdi::Graphic;
using HDC = platform::gdi::DeviceContext*;
using HBITMAP = platform::gdi::HBITMAP;
// A region handle: the caller owns what it is given.
using HRGN = std::unique_ptr<platform::gdi::Region>;

enum TPenStyle : int {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};

// Pen mixes in declaration order (pmBlack 0 .. pmNotXor 15).
enum TPenMode : int {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

enum TBrushStyle : int {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

enum TFontStyle : int { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// A set of font styles as bits 0..3 (bold, italic, underline, strike-out).
using TFontStyles = std::uint8_t;
constexpr TFontStyles FontStyleBit(TFontStyle style) {
  return static_cast<TFontStyles>(1u << static_cast<int>(style));
}

enum TFontPitch : int { fpDefault, fpVariable, fpFixed };
using TFontCharset = std::uint8_t;

// A window that can be asked to repaint.
class TGIS_WindowHandle {
 public:
  virtual ~TGIS_WindowHandle() = default;
  // `rect` nullptr means the whole window; answers whether the request was taken.
  virtual bool Invalidate(const TRect* rect, bool erase) = 0;
};
using HWND = TGIS_WindowHandle*;

// A list of same-sized pictures addressed by index.
class TImageList {
 public:
  void Add(std::shared_ptr<TGraphic> image) { images_.push_back(std::move(image)); }
  int Count() const { return static_cast<int>(images_.size()); }
  // nullptr outside the list.
  const TGraphic* Item(int index) const {
    return index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)].get() : nullptr;
  }

 private:
  std::vector<std::shared_ptr<TGraphic>> images_;
};

// Header of device-independent pixels handed to StretchDIBits.
using tagBITMAPINFO = platform::gdi::BitmapInfo;

// Logical pen, brush and font descriptions that the platform's own tool classes carry.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  TBitmap* Bitmap = nullptr;
};

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;
  int PixelsPerInch = 96;
  TFontCharset Charset = 1;
  TColor Color = clWindowText;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style = 0;
  int Orientation = 0;
};
