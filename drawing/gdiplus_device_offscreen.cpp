/*
 * Redirects drawing into a metafile or an off-screen bitmap and later plays the result onto a
 * canvas, optionally faded. LockTransparent picks the metafile for full opacity and the bitmap
 * otherwise, and UnlockTransparent plays back whichever one factorA names, so the two calls must
 * be paired with factorA unchanged between them. PrepareCache and PostCache use the metafile alone
 * and may be nested. FGraphics draws into the current target, so it is released before that target
 * is played, replaced or edited.
 */
#include <algorithm>

#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_image.h"
#include "platform/gdi/region.h"

namespace {

constexpr int kEmfPlusOnly = 4;

}  // namespace

void TGIS_GDIPlus::UnbindGraphics() {
  if (FGraphics) {
    GetGraphics();
    FGraphics.reset();
  }
}

// Any earlier recording is discarded first. With a null canvas the method stops there, leaving
// neither a metafile nor a graphics.
void TGIS_GDIPlus::StartRecording(TCanvas* _canvas, int _value, int _width, int _height) {
  UnbindGraphics();
  FMetafile.reset();
  FSourceTransparency = _value;
  if (_canvas == nullptr) return;
  FMetafile = std::make_unique<TGIS_GdipMetafile>(&_canvas->Handle(), TRect{0, 0, _width, _height},
                                                  gisGdipUnitPixel, kEmfPlusOnly);
  FGraphics = std::make_unique<TGIS_GdipGraphics>(FMetafile.get());
  FGraphics->SetSmoothingMode(gisGdipSmoothingModeAntiAlias);
  FGraphics->SetTextRenderingHint(gisGdipTextRenderingHintClearTypeGridFit);
  initialClipRect = TRect{0, 0, _width, _height};
  FGraphics->SetClip(initialClipRect, gisGdipCombineModeReplace);
}

void TGIS_GDIPlus::StartNativeBitmap(TCanvas* _canvas, int _value, int _width, int _height,
                                     int _smoothing, TGIS_GdipTextRenderingHint _hint,
                                     TColor _color) {
  UnbindGraphics();
  FBitmapNative.reset();
  FSourceTransparency = _value;
  FTransparencyColor = _color;
  if (_canvas == nullptr) return;
  FBitmapNative = std::make_unique<TGIS_GdipBitmap>(_width, _height);
  // Without pixel storage the method ends with no graphics bound.
  if (!FBitmapNative->SharedPixels()) return;
  // Starting fully transparent lets the canvas show through wherever nothing is drawn.
  FBitmapNative->SharedPixels()->fill(Qt::transparent);
  // Bitmap and font both take the canvas resolution, so that text measured in points comes out at
  // the same size as on the target.
  FBitmapNative->SetResolution(static_cast<float>(_canvas->FontPixelsPerInch()));
  FFont->SetPixelsPerInch(_canvas->FontPixelsPerInch());
  FGraphics = std::make_unique<TGIS_GdipGraphics>(FBitmapNative.get());
  FGraphics->SetSmoothingMode(_smoothing);
  FGraphics->SetTextRenderingHint(_hint);
  initialClipRect = TRect{0, 0, _width, _height};
  FGraphics->SetClip(initialClipRect, gisGdipCombineModeReplace);
  FGraphics->SetPageUnit(gisGdipUnitPixel);
}

void TGIS_GDIPlus::PlayImage(TCanvas* _canvas, const TGIS_GdipImage& _image) {
  TGIS_GdipGraphics target(&_canvas->Handle());
  const QSize size = _image.Pixels() ? _image.Pixels()->size() : _image.FrameSize();
  if (FSourceTransparency == 100) {
    target.DrawImage(&_image, 0, 0);
    return;
  }
  // An identity matrix with a reduced alpha entry fades the image and leaves its colours alone. A
  // transparency of 40 puts 0.4 in m[3][3], so a pixel with alpha 200 is drawn with alpha 80.
  TGIS_GdipColorMatrix matrix;
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
  matrix.m[3][3] = static_cast<float>(FSourceTransparency) / 100.0f;
  TGIS_GdipImageAttributes attributes;
  attributes.SetColorMatrix(matrix, gisGdipColorMatrixFlagsDefault, gisGdipColorAdjustTypeBitmap);
  target.DrawImage(&_image, TRect{0, 0, size.width(), size.height()}, 0, 0, size.width(),
                   size.height(), gisGdipUnitPixel, &attributes);
}

// With a null canvas nothing is played, yet _free still discards the recording, which gives
// callers a way to cancel it.
void TGIS_GDIPlus::PlayRecording(TCanvas* _canvas, bool _free) {
  UnbindGraphics();
  if (_canvas != nullptr && !FMetafile) return;
  if (_canvas != nullptr) PlayImage(_canvas, *FMetafile);
  if (_free) FMetafile.reset();
}

void TGIS_GDIPlus::PlayNativeBitmap(TCanvas* _canvas, bool _free) {
  UnbindGraphics();
  if (_canvas != nullptr && !FBitmapNative) return;
  if (_canvas != nullptr) PlayImage(_canvas, *FBitmapNative);
  if (_free) FBitmapNative.reset();
}

void TGIS_GDIPlus::LockTransparent(TGIS_GDI* _device, int _factorA, int, TColor _color) {
  if (_device == nullptr) return;
  // An opacity outside 0..100 would turn the blend into an amplification.
  factorA = std::clamp(_factorA, 0, 100);
  FCanvas = _device->Canvas();
  TakeSelectionFrom(_device);
  Lock();
  // The lock covers the setup only and is released on return, before the caller draws.
  struct UnlockOnExit {
    TGIS_GDIPlus& device;
    ~UnlockOnExit() { device.Unlock(); }
  } unlock{*this};
  if (factorA == 100) {
    StartRecording(FCanvas, 100, _device->BitmapWidth(), _device->BitmapHeight());
  } else {
    // Drawn as the target draws: its smoothing and text rendering; the device's own settings
    // when the target has no graphics bound.
    int smoothing = gisGdipSmoothingModeAntiAlias;
    TGIS_GdipTextRenderingHint hint = gisGdipTextRenderingHintClearTypeGridFit;
    const auto* target = dynamic_cast<const TGIS_GDIPlus*>(_device);
    if (TGIS_GdipGraphics* graphics = target ? target->BoundGraphics() : nullptr) {
      smoothing = graphics->GetSmoothingMode();
      hint = graphics->TextRenderingHint();
    }
    StartNativeBitmap(FCanvas, factorA, _device->BitmapWidth(), _device->BitmapHeight(), smoothing,
                      hint, _color);
  }
}

void TGIS_GDIPlus::UnlockTransparent(TGIS_GDI* _device) {
  // Local objects are destroyed in reverse order, so the selection goes back to its owner first
  // and FCanvas is cleared last. Both steps also run if playback throws.
  struct ForgetCanvas {
    TCanvas*& canvas;
    ~ForgetCanvas() { canvas = nullptr; }
  } forget{FCanvas};
  struct GiveSelectionBack {
    TGIS_GDIPlus& device;
    TGIS_GDI* owner;
    ~GiveSelectionBack() { device.GiveSelectionTo(owner); }
  } give_back{*this, _device};
  if (factorA == 100) {
    PlayRecording(FCanvas, true);
  } else {
    PlayNativeBitmap(FCanvas, true);
  }
}

// Counts nested calls, and only the outermost one starts a recording. Three calls bring the
// counter to 3, the first two PostCache calls lower it to 1, and the third plays the result.
void TGIS_GDIPlus::PrepareCache(TGIS_GDI* _device) {
  if (cache_prepared > 0) {
    ++cache_prepared;
    return;
  }
  cache_prepared = 1;
  if (_device != nullptr) {
    StartRecording(_device->Canvas(), 100, _device->BitmapWidth(), _device->BitmapHeight());
  }
}

void TGIS_GDIPlus::PostCache(TGIS_GDI* _device) {
  // Inner calls just lower the counter, and a call without a matching PrepareCache finds 0 and
  // does nothing.
  if (cache_prepared != 1) {
    if (cache_prepared > 0) --cache_prepared;
    return;
  }
  cache_prepared = 0;
  PlayRecording(_device ? _device->Canvas() : nullptr, true);
}

void TGIS_GDIPlus::LockCache(TGIS_GDI* _device) {
  if (_device != nullptr) FAdjustFactor = _device->AdjustFactor();
}

void TGIS_GDIPlus::SetGhostFormat(int _width, int _height) {
  if (_width == 0 || _height == 0 || FBitmap == nullptr) return;
  if (FBitmap->Width() == _width && FBitmap->Height() == _height) return;
  FBitmap->SetSize(_width, _height);
}

void TGIS_GDIPlus::ReleaseBitmap(TBitmap*) {}

// The off-screen bitmap has priority over FBitmap. Its graphics is released so that the pixels can
// be edited directly, and SaveBitmap must follow to bind a new one before drawing resumes.
TGIS_BitmapRef TGIS_GDIPlus::StartBitmapEdition() {
  if (!FBitmapNative) return FBitmap ? TGIS_BitmapRef(FBitmap) : TGIS_BitmapRef{};
  UnbindGraphics();
  return FBitmapNative.get();
}

void TGIS_GDIPlus::SaveBitmap(TGIS_BitmapRef, bool) {
  if (!FBitmapNative) return;
  UnbindGraphics();
  FGraphics = std::make_unique<TGIS_GdipGraphics>(FBitmapNative.get());
  FGraphics->SetPageUnit(gisGdipUnitPixel);
}

HBITMAP TGIS_GDIPlus::GetHBitmap() { return FBitmap ? FBitmap->Handle() : HBITMAP{}; }

// A null region reports a zero rectangle and 0, so _rect is set on both paths.
int TGIS_GDIPlus::GetRgnBox(const platform::gdi::Region* _rgn, TRect& _rect) {
  if (_rgn == nullptr) {
    _rect = TRect{0, 0, 0, 0};
    return 0;
  }
  _rect = _rgn->Bounds();
  return static_cast<int>(_rgn->Type());
}
