/*
 * Keeps the bitmap FBitmap as an off-screen drawing surface and copies it to other canvases.
 * canvas_set holds the result of the last AssignCanvas, and code that copies the bitmap out
 * releases the canvas first and attaches it again if drawing is to go on. FBitmapCache is a
 * temporary snapshot: InitCopyCache takes it, AssignCopyCache can paint it back, and preparing the
 * device again discards it.
 */
#include <QImage>

#include "drawing/gdiplus_device.h"
#include "foundation/colour.h"
#include "foundation/point.h"

bool TGIS_GDIPlus::PrepareGhostDevice(TGIS_GDI*, int _clientWidth, int _clientHeight,
                                      const TGIS_Extent& _oldExtent, const TGIS_Extent& _extent) {
  // The destructor clears FBitmapCache on each return path, so a snapshot never outlives a new
  // preparation.
  struct DropCache {
    std::unique_ptr<TBitmap>& cache;
    ~DropCache() { cache.reset(); }
  } drop{FBitmapCache};
  // False tells the caller that size and extent still match and the bitmap was left alone; true
  // covers a changed size or extent and a missing bitmap.
  if (FBitmap != nullptr && FBitmap->Width() == _clientWidth &&
      FBitmap->Height() == _clientHeight && GisExtentsEqual(_oldExtent, _extent)) {
    canvas_set = AssignCanvas();
    return false;
  }
  if (FBitmap == nullptr) return true;
  Lock();
  FBitmap->SetSize(_clientWidth, _clientHeight);
  FBitmap->SetPixelFormat(platform::gdi::PixelFormat::pf24bit);
  canvas_set = AssignCanvas();
  Unlock();
  return true;
}

void TGIS_GDIPlus::CleanGhostDevice() {
  if (FBitmap == nullptr) return;
  ReleaseCanvas(canvas_set);
  canvas_set = false;
}

bool TGIS_GDIPlus::HasForeignPixel(TColor _color) const {
  if (FBitmap == nullptr) return false;
  const TColor rgb = GisColorToRGB(_color);
  // TColor keeps red in the lowest byte and QRgb keeps it in the third, so the channels are
  // swapped before comparing: 0x0000FF becomes 0xFF0000. The masks below leave alpha out of the
  // comparison.
  const QRgb wanted = qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  const QImage& pixels = *FBitmap->Pixels();
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      if ((pixels.pixel(x, y) & 0xFFFFFF) != (wanted & 0xFFFFFF)) return true;
    }
  }
  return false;
}

void TGIS_GDIPlus::CopyRectangle(const TRect& _dest, TCanvas* _canvas, const TRect& _src,
                                 TColor _color, bool _free) {
  if (FBitmap == nullptr) return;
  ReleaseCanvas(canvas_set);
  canvas_set = false;
  // A bitmap filled with nothing but _color is not copied, which costs a pixel scan; _free skips
  // the scan, copies regardless and leaves the canvas detached.
  if (_canvas != nullptr && (_free || HasForeignPixel(_color))) {
    const QRect source(_src.Left, _src.Top, _src.Right - _src.Left, _src.Bottom - _src.Top);
    _canvas->Handle().DrawImage(_dest, *FBitmap->Pixels(), source);
  }
  if (!_free) {
    Lock();
    canvas_set = AssignCanvas();
    Unlock();
  }
}

void TGIS_GDIPlus::DrawCache(const TRect& _dest, TGIS_GDI* _canvas, const TRect& _src, bool _always,
                             TColor _background) {
  if (auto* cache = dynamic_cast<TGIS_GDIPlus*>(_canvas)) {
    cache->CopyRectangle(_dest, FCanvas, _src, _background, _always);
  }
}

void TGIS_GDIPlus::InitCopyCache() {
  if (FBitmap != nullptr) {
    ReleaseCanvas(canvas_set);
    canvas_set = false;
    FBitmapCache = std::make_unique<TBitmap>();
    FBitmapCache->Assign(*FBitmap);
  }
  canvas_set = AssignCanvas();
}

void TGIS_GDIPlus::AssignCopyCache(bool _assign) {
  if (FBitmap == nullptr) return;
  // The snapshot is stretched to the current bitmap size, and it is dropped afterwards whether or
  // not it was painted.
  if (_assign && FBitmapCache) {
    const QRect source(0, 0, FBitmapCache->Width(), FBitmapCache->Height());
    FCanvas->Handle().DrawImage(TRect{0, 0, FBitmap->Width(), FBitmap->Height()},
                                *FBitmapCache->Pixels(), source);
  }
  FBitmapCache.reset();
}
