/*
 * Draws pictures, symbols and metafiles on the device context, at their own size or stretched. The
 * simple route hands the graphic straight to the context, while others first lay it on a temporary
 * bitmap over one flat colour and make that colour transparent. Turned drawing sets the
 * transformation, locks the device, calls the unturned method and undoes both steps through scope
 * objects. Several methods narrow the context's clip and leave it so, which affects later drawing.
 */
#include <QPainter>
#include <variant>

#include "drawing/gdi32_device.h"
#include "drawing/gis_metafile.h"
#include "platform/gdi/dib.h"

namespace gdi = platform::gdi;

namespace {

// Pixels of this colour in a picture drawn through a temporary bitmap stay transparent.
constexpr TColor kKeyColour = 0x010816;

gdi::BrushObject SolidBrush(TColor _color) {
  return gdi::BrushObject{gdi::LogBrush{gdi::kBrushSolid, _color, 0}};
}

// Puts the transformation back when a turned drawing ends, also when it ends early.
struct Untransform {
  TGIS_GDI& device;
  ~Untransform() { device.ResetTransformation(); }
};

// Holds the device lock for a scope, including one left by an exception.
struct CanvasLock {
  TGIS_GDI& device;
  explicit CanvasLock(TGIS_GDI& _device) : device(_device) { device.Lock(); }
  ~CanvasLock() { device.Unlock(); }
  CanvasLock(const CanvasLock&) = delete;
  CanvasLock& operator=(const CanvasLock&) = delete;
};

}  // namespace

void TGIS_GDI32::DrawSymbol(const TRect& _rect, const TGraphic* _graphic, bool, double _angle,
                            int _dx, int _dy) {
  SetTransformation(_angle, _dx, _dy);
  // Declared before the lock, so it ends after it: the device is unlocked first and then the
  // transformation is reset.
  Untransform untransform{*this};
  CanvasLock lock(*this);
  StretchDrawSimple(_rect, _graphic);
}

void TGIS_GDI32::Draw(int _x, int _y, const TImageList* _images, int _index) {
  // A null picture from the list is caught by the overload called here.
  if (_images != nullptr) Draw(_x, _y, _images->Item(_index));
}

void TGIS_GDI32::Draw(int _x, int _y, const TGraphic* _graphic) {
  if (_graphic == nullptr) return;
  StretchDrawSimple(TRect{_x, _y, _x + _graphic->Width(), _y + _graphic->Height()}, _graphic);
}

// The metafile is drawn at its size in pixels. Parts of it that have exactly _color vanish
// together with the sheet, so _color should be one the picture does not use.
void TGIS_GDI32::Draw(int _x, int _y, TGIS_Metafile* _metafile, TColor _color) {
  HDC dc = Handle();
  if (_metafile == nullptr || _metafile->Metafile() == nullptr || dc == nullptr) return;
  const int w = GisMetafileWidthPx(*_metafile);
  const int h = GisMetafileHeightPx(*_metafile);
  // Clips can just shrink here and are not put back, so later drawing stays inside the metafile's
  // rectangle until the clip is set anew.
  dc->IntersectClipRect(TRect{_x, _y, _x + w, _y + h});
  // On a sheet of `_color`, which is then left out.
  TBitmap sheet(w, h);
  sheet.GetCanvas().Handle().FillRect(TRect{0, 0, w, h}, SolidBrush(_color));
  sheet.GetCanvas().Handle().DrawGraphic(TRect{0, 0, w, h}, *_metafile->Metafile());
  sheet.SetTransparentColor(_color);
  sheet.SetTransparent(true);
  dc->IntersectClipRect(TRect{_x, _y, _x + sheet.Width(), _y + sheet.Height()});
  Draw(_x, _y, &sheet);
}

void TGIS_GDI32::StretchDraw(const TRect& _rect, const TGraphic* _graphic) {
  HDC dc = Handle();
  if (_graphic == nullptr || _graphic->Empty() || dc == nullptr) return;
  // Through a bitmap keyed on the key colour, so that every kind of picture stretches with
  // transparency.
  const int w = _graphic->Width();
  const int h = _graphic->Height();
  // The sheet has the picture's own size; stretching to _rect happens in the last call alone, when
  // the key colour is already set.
  TBitmap keyed(w, h, gdi::PixelFormat::pf24bit);
  gdi::DeviceContext& sheet = keyed.GetCanvas().Handle();
  sheet.FillRect(TRect{0, 0, w, h}, SolidBrush(kKeyColour));
  sheet.DrawGraphic(TRect{0, 0, w, h}, *_graphic);
  keyed.SetTransparentColor(kKeyColour);
  keyed.SetTransparent(true);
  dc->DrawGraphic(_rect, keyed);
}

void TGIS_GDI32::StretchDraw(int _left, int _top, int _right, int _bottom,
                             const TGraphic* _graphic) {
  StretchDraw(TRect{_left, _top, _right, _bottom}, _graphic);
}

// The transformation must be set before the picture is drawn, and it is undone even when
// StretchDraw returns early for an empty picture.
void TGIS_GDI32::StretchDraw(const TRect& _rect, const TGraphic* _graphic, double _angle, int _dx,
                             int _dy) {
  SetTransformation(_angle, _dx, _dy);
  Untransform untransform{*this};
  CanvasLock lock(*this);
  StretchDraw(_rect, _graphic);
}

void TGIS_GDI32::StretchDrawOnCanvas(const TRect& _rect, TGIS_BitmapRef _bitmap, TColor _color) {
  // Just the TBitmap alternative of the reference can be drawn; for another kind get_if gives null
  // and nothing happens.
  TBitmap* const* source = std::get_if<TBitmap*>(&_bitmap);
  HDC dc = Handle();
  if (source == nullptr || *source == nullptr || dc == nullptr) return;
  TBitmap sheet((*source)->Width(), (*source)->Height());
  sheet.GetCanvas().Lock();
  // Declared after the sheet, so the canvas is unlocked before the bitmap is destroyed.
  struct Unlock {
    TBitmap& bitmap;
    ~Unlock() { bitmap.GetCanvas().Unlock(); }
  } unlock{sheet};
  gdi::DeviceContext& on = sheet.GetCanvas().Handle();
  on.FillRect(ClipRect(), SolidBrush(_color));
  // _rect is used as a position on the sheet, which is then laid on the device at 0, 0 without
  // stretching.
  on.DrawGraphic(_rect, **source);
  dc->IntersectClipRect(TRect{0, 0, sheet.Width(), sheet.Height()});
  Draw(0, 0, &sheet);
}

// Goes to the context without a temporary bitmap, so no key colour is applied, unlike in
// StretchDraw.
void TGIS_GDI32::StretchDrawSimple(const TRect& _rect, const TGraphic* _graphic) {
  HDC dc = Handle();
  if (_graphic == nullptr || dc == nullptr) return;
  dc->DrawGraphic(_rect, *_graphic);
}

void TGIS_GDI32::Print(int _x, int _y, const TGraphic* _image) {
  HDC dc = Handle();
  if (_image == nullptr || dc == nullptr) return;
  // The narrowed clip stays for what follows, until the clip is set again.
  dc->IntersectClipRect(TRect{_x, _y, _x + _image->Width(), _y + _image->Height()});
  Draw(_x, _y, _image);
}

// Returns 0 without a context, otherwise the result of the platform call.
int TGIS_GDI32::StretchDIBits(int _destX, int _destY, int _destWidth, int _destHeight, int _srcX,
                              int _srcY, int _srcWidth, int _srcHeight, const void* _bits,
                              tagBITMAPINFO& _bitsInfo, std::uint32_t _usage, std::uint32_t _rop) {
  HDC dc = Handle();
  if (dc == nullptr) return 0;
  return gdi::StretchDIBits(*dc, _destX, _destY, _destWidth, _destHeight, _srcX, _srcY, _srcWidth,
                            _srcHeight, _bits, _bitsInfo.size_image, _bitsInfo, _usage, _rop);
}
