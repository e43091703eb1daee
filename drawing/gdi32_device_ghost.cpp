/*
 * Keeps the bitmap behind a TGIS_GDI32 in step with another device and blends it back there. A
 * transparent layer runs LockTransparent, drawing, UnlockTransparent; a cache runs PrepareCache,
 * LockCache once something is drawn, then PostCache. Both start in CopyFormatAndClear, which gives
 * FBitmap the target's format and size and fills it with black. Blend factors, selection regions
 * and the cache counter are kept in the device between the calls, so these pairs must be matched.
 */
#include <QImage>
#include <QRect>
#include <utility>

#include "drawing/bitmap_blend.h"
#include "drawing/gdi32_device.h"
#include "foundation/colour.h"
#include "foundation/point.h"

namespace gdi = platform::gdi;

namespace {

// Ties the device lock to a scope, so an early return or an exception still unlocks it.
struct CanvasLock {
  TGIS_GDI& device;
  explicit CanvasLock(TGIS_GDI& _device) : device(_device) { device.Lock(); }
  ~CanvasLock() { device.Unlock(); }
  CanvasLock(const CanvasLock&) = delete;
  CanvasLock& operator=(const CanvasLock&) = delete;
};

}  // namespace

int TGIS_GDI32::BitmapWidth() { return FBitmap ? FBitmap->Width() : 0; }
void TGIS_GDI32::SetBitmapWidth(int _value) {
  if (FBitmap) FBitmap->SetWidth(_value);
}
int TGIS_GDI32::BitmapHeight() { return FBitmap ? FBitmap->Height() : 0; }
void TGIS_GDI32::SetBitmapHeight(int _value) {
  if (FBitmap) FBitmap->SetHeight(_value);
}
TGIS_BitmapRef TGIS_GDI32::InternalBitmap() {
  return FBitmap ? TGIS_BitmapRef(FBitmap) : TGIS_BitmapRef{};
}
TBitmap* TGIS_GDI32::VclBitmap() { return FBitmap; }
TBitmap* TGIS_GDI32::GetBitmap() { return FBitmap; }
TGIS_BitmapRef TGIS_GDI32::StartBitmapEdition() { return InternalBitmap(); }
void TGIS_GDI32::ReleaseBitmap(TBitmap*) {}
void TGIS_GDI32::SaveBitmap(TGIS_BitmapRef, bool) {}
HBITMAP TGIS_GDI32::GetHBitmap() { return FBitmap ? FBitmap->Handle() : 0; }
void TGIS_GDI32::CleanGhostDevice() {}

// Returns false just when the bitmap is already 24-bit, has the client size and shows the same
// extent, so its picture can stay. A panned map of equal size still gives true, as does a device
// without a bitmap.
bool TGIS_GDI32::PrepareGhostDevice(TGIS_GDI*, int _clientWidth, int _clientHeight,
                                    const TGIS_Extent& _oldExtent, const TGIS_Extent& _extent) {
  if (FBitmap == nullptr) return true;
  if (FBitmap->Format() == gdi::PixelFormat::pf24bit && FBitmap->Width() == _clientWidth &&
      FBitmap->Height() == _clientHeight && GisExtentsEqual(_oldExtent, _extent)) {
    return false;
  }
  CanvasLock lock(*this);
  ResizeGhostBitmap(_clientWidth, _clientHeight);
  FBitmap->SetPixelFormat(gdi::PixelFormat::pf24bit);
  return true;
}

// FBitmap must exist; both callers test it first.
void TGIS_GDI32::ResizeGhostBitmap(int _width, int _height) {
  if (FBitmap->Width() != _width || FBitmap->Height() != _height) FBitmap->SetSize(_width, _height);
  // Drawing restores the clip it found as a rectangle of the bitmap's size then; kept, it would
  // cut every later picture to that size (an exported tile to the window's corner of it).
  if (HDC dc = Handle()) dc->SelectClipRegion(nullptr);
}

void TGIS_GDI32::SetGhostFormat(int _width, int _height) {
  if (FBitmap == nullptr) return;
  FBitmap->SetPixelFormat(gdi::PixelFormat::pf24bit);
  // A zero side leaves the old size in place, though the pixel format has already been changed.
  if (_width == 0 || _height == 0) return;
  // Both sides at once: a bitmap without height cannot keep a new width.
  ResizeGhostBitmap(_width, _height);
}

// The cast gives null for a null device as well as for one of another type, so callers need a
// single test.
TBitmap* TGIS_GDI32::TargetBitmap(TGIS_GDI* _device) {
  auto* target = dynamic_cast<TGIS_GDI32*>(_device);
  return target ? target->FBitmap : nullptr;
}

void TGIS_GDI32::CopyFormatAndClear(TGIS_GDI* _target) {
  TBitmap* target = TargetBitmap(_target);
  if (FBitmap == nullptr || target == nullptr) return;
  CanvasLock lock(*this);
  FBitmap->SetPixelFormat(target->Format());
  FBitmap->SetSize(target->Width(), target->Height());
  // Text drawn on the layer must come out at the same size as on the target.
  FFont->SetPixelsPerInch(_target->Font()->PixelsPerInch());
  // Black is "nothing drawn here" when the bitmap is laid over the target. The whole bitmap is
  // cleared, whatever clip an earlier use left on the context.
  FBrush->SetStyle(bsSolid);
  FBrush->SetColor(clBlack);
  if (!FBitmap->Pixels()->isNull()) FBitmap->Pixels()->fill(Qt::black);
}

void TGIS_GDI32::LockTransparent(TGIS_GDI* _device, int _factorA, int _factorB, TColor) {
  factorA = _factorA;
  factorB = _factorB;
  // Selection joins of the transparent layer go to the target's regions, held here meanwhile.
  if (auto* target = dynamic_cast<TGIS_GDI32*>(_device)) {
    // The exchange empties the target's region and overwrites whatever this device held, so there
    // is a single owner until UnlockTransparent hands it back.
    FRgnSelectionFull = std::exchange(target->FRgnSelectionFull, std::nullopt);
    FRgnSelectionInside = std::exchange(target->FRgnSelectionInside, std::nullopt);
  }
  CopyFormatAndClear(_device);
}

void TGIS_GDI32::UnlockTransparent(TGIS_GDI* _device) {
  auto* target = dynamic_cast<TGIS_GDI32*>(_device);
  if (target == nullptr) return;
  if (FBitmap != nullptr && target->FBitmap != nullptr) {
    // A zero second factor selects the plain mix: factors 128 and 0 mix with 128, while 128 and 64
    // go to the additive blend.
    if (factorB == 0) {
      GisBlendMix(*FBitmap, *target->FBitmap, factorA);
    } else {
      GisBlendAdd(*FBitmap, *target->FBitmap, factorA, factorB);
    }
  }
  // Outside the bitmap test, so the regions return to the target even when nothing could be
  // blended.
  target->FRgnSelectionFull = std::exchange(FRgnSelectionFull, std::nullopt);
  target->FRgnSelectionInside = std::exchange(FRgnSelectionInside, std::nullopt);
}

// Calls nest. Prepare, Prepare, Post, Post takes the counter through 1, 2, 1 and 0: the first call
// clears the bitmap and the last one composes it.
void TGIS_GDI32::PrepareCache(TGIS_GDI* _device) {
  if (cache_prepared > 0) {
    ++cache_prepared;
    return;
  }
  // The destructor sets the counter to 1 even if clearing throws, so the matching PostCache still
  // finds its call counted.
  struct Count {
    int& prepared;
    ~Count() { prepared = 1; }
  } count{cache_prepared};
  CopyFormatAndClear(_device);
  cache_modified = false;
}

void TGIS_GDI32::LockCache(TGIS_GDI*) { cache_modified = true; }

void TGIS_GDI32::PostCache(TGIS_GDI* _device) {
  // An inner call counts down without composing; with the counter at 0 the call has no partner and
  // does nothing.
  if (cache_prepared != 1) {
    if (cache_prepared > 0) --cache_prepared;
    return;
  }
  cache_prepared = 0;
  TBitmap* target = TargetBitmap(_device);
  // A cache that was never marked by LockCache is dropped without touching the target.
  if (cache_modified && FBitmap != nullptr && target != nullptr) {
    GisBlendCompose(*FBitmap, *target);
  }
}

void TGIS_GDI32::InitCopyCache() {
  if (FBitmap == nullptr) return;
  FBitmapCache = std::make_unique<TBitmap>();
  FBitmapCache->Assign(*FBitmap);
}

void TGIS_GDI32::AssignCopyCache(bool _assign) {
  if (!_assign || !FBitmapCache || FBitmap == nullptr) return;
  // The snapshot is good for one restore and is then freed; with _assign false it stays for a
  // later call.
  FBitmap->Assign(*FBitmapCache);
  FBitmapCache.reset();
}

void TGIS_GDI32::DrawCache(const TRect& _dest, TGIS_GDI* _canvas, const TRect& _src, bool _always,
                           TColor _background) {
  TBitmap* source = _canvas ? _canvas->GetBitmap() : nullptr;
  HDC dc = Handle();
  if (source == nullptr || dc == nullptr) return;
  if (!_always && !GisHasForeignPixel(*source, GisColorToRGB(_background))) return;
  // QRect takes a width and height, so a source from 10 to 60 becomes 50 pixels wide.
  const QRect from(_src.Left, _src.Top, _src.Right - _src.Left, _src.Bottom - _src.Top);
  dc->DrawImage(_dest, *source->Pixels(), from);
}
