/*
 * Sets up the antialiased device on its target and manages the life of its graphics object. The
 * constructors only note the canvas and make the pen, brush and font; AssignCanvas attaches the
 * graphics, and ReleaseCanvas, given that call's result, detaches it. In between, Handle lends out
 * the graphics' device context for plain drawing, and GetGraphics takes it back before the
 * graphics is used again. Methods that use the graphics directly therefore fetch it through
 * GetGraphics.
 */
#include "drawing/gdiplus_device.h"

#include <cmath>
#include <utility>

#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_image.h"
#include "drawing/gdiplus_path.h"
#include "drawing/gdiplus_region.h"
#include "drawing/gdiplus_string_format.h"
#include "drawing/gis_metafile.h"

TGIS_GDIPlus::TGIS_GDIPlus(TCanvas* _canvas) : FCanvas(_canvas) {
  InitDevice(_canvas ? _canvas->FontPixelsPerInch() : 96);
}

// With a null context FCanvas stays null, so AssignCanvas later returns false and the device stays
// unbound.
TGIS_GDIPlus::TGIS_GDIPlus(HDC _dc, int _dpi) {
  if (_dc != nullptr) {
    ownCanvas = TCanvas::SharingTarget(*_dc, _dpi);
    FCanvas = ownCanvas.get();
  }
  InitDevice(_dpi);
}

TGIS_GDIPlus::TGIS_GDIPlus(TBitmap* _bitmap) {
  if (_bitmap == nullptr) {
    InitOwnBitmap();
    return;
  }
  FBitmap = _bitmap;
  FCanvas = &_bitmap->GetCanvas();
  InitDevice(FCanvas->FontPixelsPerInch());
}

// The font resolution is fixed at 96 here, whatever the metafile; AssignCanvas then hands it on to
// the canvas.
TGIS_GDIPlus::TGIS_GDIPlus(TGIS_Metafile* _metafile) {
  InitDevice(96);
  if (_metafile != nullptr) FCanvas = _metafile->Canvas();
}

TGIS_GDIPlus::~TGIS_GDIPlus() {
  graphicsPath.reset();
  string_format.reset();
  if (FGraphics) {
    // A device context still on loan is given back before the graphics that lent it is destroyed.
    GetGraphics();
    FGraphics.reset();
  }
}

void TGIS_GDIPlus::InitDevice(int _ppi) {
  FPen = std::make_unique<TGIS_PenPlus>();
  FBrush = std::make_unique<TGIS_BrushPlus>();
  FFont = std::make_unique<TGIS_FontPlus>(_ppi);
  FAdjustFactor = 1.0f;
  SetTextAlign(0);
  setTransform = false;
}

void TGIS_GDIPlus::InitOwnBitmap() {
  ownBitmap = std::make_unique<TBitmap>();
  FBitmap = ownBitmap.get();
  FCanvas = &FBitmap->GetCanvas();
  InitDevice(FCanvas->FontPixelsPerInch());
}

TGIS_GdiBackEnd TGIS_GDIPlus::BackEnd() {
  TGIS_GdiBackEnd makers;
  makers.OnCanvas = [](TCanvas* c) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDIPlus>(c);
  };
  makers.OnContext = [](HDC dc, int ppi) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDIPlus>(dc, ppi);
  };
  makers.OnBitmap = [](TBitmap* b) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDIPlus>(b);
  };
  makers.OnMetafile = [](TGIS_Metafile* m) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDIPlus>(m);
  };
  makers.WithBitmap = []() -> std::unique_ptr<TGIS_GDI> {
    // The cast selects the bitmap constructor, since a bare nullptr would fit several; a null
    // bitmap makes the device create its own.
    return std::make_unique<TGIS_GDIPlus>(static_cast<TBitmap*>(nullptr));
  };
  makers.Unbound = []() -> std::unique_ptr<TGIS_GDI> {
    // Cast to the metafile type instead, whose constructor leaves a null target unbound and
    // creates no bitmap.
    return std::make_unique<TGIS_GDIPlus>(static_cast<TGIS_Metafile*>(nullptr));
  };
  return makers;
}

// Ends a loan made by Handle, if there is one. A context obtained from Handle earlier must not be
// used after this; ask Handle again.
TGIS_GdipGraphics* TGIS_GDIPlus::GetGraphics() {
  if (FHandle != nullptr && FGraphics) {
    FGraphics->ReleaseHdc(FHandle);
    FHandle = nullptr;
  }
  return FGraphics.get();
}

TCanvas* TGIS_GDIPlus::Canvas() { return FCanvas; }
bool TGIS_GDIPlus::AssignedCanvas() { return FGraphics != nullptr; }
bool TGIS_GDIPlus::AssignedCanvasEx() { return FGraphics != nullptr; }
bool TGIS_GDIPlus::TestCanvas() { return FGraphics != nullptr; }

// Unbound, this is the canvas's own context. Bound, it is borrowed from the graphics once and kept
// in FHandle, so repeated calls share one loan until GetGraphics ends it.
HDC TGIS_GDIPlus::Handle() {
  if (!FGraphics) return FCanvas ? &FCanvas->Handle() : nullptr;
  if (FHandle == nullptr) FHandle = FGraphics->GetHdc();
  return FHandle;
}

TRect TGIS_GDIPlus::ClipRect() {
  if (FGraphics) {
    const TRect r = FGraphics->ClipBounds();
    // An all-zero box from the graphics is answered with the clip rectangle saved when the canvas
    // was assigned.
    if (r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0) return initialClipRect;
    return r;
  }
  HDC dc = Handle();
  if (dc == nullptr) return {0, 0, 0, 0};
  if (dc->Type() == platform::gdi::kEnhancedMetafileContext) {
    // A metafile context without a clip region has no bounds to report, so a large fixed rectangle
    // stands in for them.
    if (!dc->ClipRegion()) return {0, 0, 32767, 32767};
    TRect box;
    GetRgnBox(&*dc->ClipRegion(), box);
    return box;
  }
  TRect box;
  if (dc->ClipBox(box) == 0) return {0, 0, 0, 0};
  return box;
}

TGIS_Pen* TGIS_GDIPlus::Pen() { return FPen.get(); }
TGIS_Brush* TGIS_GDIPlus::Brush() { return FBrush.get(); }
TGIS_Font* TGIS_GDIPlus::Font() { return FFont.get(); }
const TFont& TGIS_GDIPlus::VclFont() { return FFont->Vcl(); }

int TGIS_GDIPlus::Width() {
  const TRect r = ClipRect();
  return r.Right - r.Left + 1;
}

int TGIS_GDIPlus::Height() {
  const TRect r = ClipRect();
  return r.Bottom - r.Top + 1;
}

int TGIS_GDIPlus::BitmapWidth() { return FBitmap ? FBitmap->Width() : 0; }
void TGIS_GDIPlus::SetBitmapWidth(int _value) {
  if (FBitmap) FBitmap->SetWidth(_value);
}
int TGIS_GDIPlus::BitmapHeight() { return FBitmap ? FBitmap->Height() : 0; }
void TGIS_GDIPlus::SetBitmapHeight(int _value) {
  if (FBitmap) FBitmap->SetHeight(_value);
}
TGIS_BitmapRef TGIS_GDIPlus::InternalBitmap() {
  return FBitmap ? TGIS_BitmapRef(FBitmap) : TGIS_BitmapRef{};
}
TBitmap* TGIS_GDIPlus::VclBitmap() { return FBitmap; }
TBitmap* TGIS_GDIPlus::GetBitmap() { return FBitmap; }

// Returns true only when this call created the graphics. Pass the result to ReleaseCanvas: an
// inner call on a bound device gets false, and its release then leaves the outer binding in place.
bool TGIS_GDIPlus::AssignCanvas() {
  if (FCanvas == nullptr) return false;
  // On a first binding both values are read from the canvas's own context, so they have to be
  // taken before the graphics exists.
  old_alignment = Handle()->TextAlign();
  initialClipRect = ClipRect();
  bool made = false;
  if (!FGraphics) {
    FCanvas->SetFontPixelsPerInch(FFont->PixelsPerInch());
    FGraphics = std::make_unique<TGIS_GdipGraphics>(&FCanvas->Handle());
    FGraphics->SetSmoothingMode(gisGdipSmoothingModeAntiAlias);
    FGraphics->SetTextRenderingHint(gisGdipTextRenderingHintClearTypeGridFit);
    FGraphics->SetClip(initialClipRect, gisGdipCombineModeReplace);
    FGraphics->SetPageUnit(gisGdipUnitPixel);
    made = true;
  }
  const int dpi = static_cast<int>(std::lround(FGraphics->DpiX()));
  const int ppi = FCanvas->FontPixelsPerInch();
  // Scales from the graphics' resolution to the font's: ppi 96 on a 192 dpi target gives 0.5. A
  // reported dpi of 0 gives 1, which avoids dividing by zero.
  FAdjustFactor = dpi == ppi || dpi == 0 ? 1.0f : static_cast<float>(ppi) / static_cast<float>(dpi);
  return made;
}

bool TGIS_GDIPlus::AssignBitmapCanvas() {
  // Remembered because ReleaseBitmapCanvas passes this result, not its own argument, to
  // ReleaseCanvas.
  canvas_set = AssignCanvas();
  return canvas_set;
}

bool TGIS_GDIPlus::AssignCanvasEx() { return FGraphics ? false : AssignCanvas(); }

void TGIS_GDIPlus::ReleaseCanvas(bool _canvas_set) {
  // The caller did not create the graphics, so just a borrowed context is given back.
  if (!_canvas_set) {
    ReleaseHandles();
    return;
  }
  FAdjustFactor = 1.0f;
  if (FGraphics) {
    GetGraphics();
    FGraphics.reset();
  }
  // Restored once the graphics is gone, on the canvas's own context, where AssignCanvas read it
  // when binding.
  if (FCanvas) FCanvas->Handle().SetTextAlign(old_alignment);
}

void TGIS_GDIPlus::ReleaseBitmapCanvas(bool _canvas_set) {
  if (_canvas_set) ReleaseCanvas(canvas_set);
}

void TGIS_GDIPlus::ReleaseHandles() { GetGraphics(); }

int TGIS_GDIPlus::SetBkMode(int _bkMode) { return _bkMode; }
int TGIS_GDIPlus::SetPolyFillMode(int _polyFillMode) {
  // Values other than 2 become 1, so FillMode has two cases to tell apart; the previous mode is
  // returned.
  return std::exchange(polyFillMode, _polyFillMode == 2 ? 2 : 1);
}
void TGIS_GDIPlus::ResetBrushAndPen() {}
void TGIS_GDIPlus::SetBrushOrgEx(int, int) {}

int TGIS_GDIPlus::AdjustFontSize(int, int _height) {
  // Whole-number arithmetic from left to right: at 96 pixels per inch a height of 20 gives (20 -
  // 2) * 2 / 3 = 12.
  return (_height - (FFont->PixelsPerInch() * 2) / 96) * 2 / 3;
}

// Both steps are prepended, so the one added last acts first: points are turned about the origin,
// then moved by the offset. Swapping the calls would turn the offset too. The angle is in radians,
// and pi / 2 becomes 90 degrees.
bool TGIS_GDIPlus::SetTransformation(double _angle, int _dx, int _dy) {
  if (TGIS_GdipGraphics* g = GetGraphics()) {
    g->TranslateTransform(static_cast<float>(_dx), static_cast<float>(_dy),
                          gisGdipMatrixOrderPrepend);
    g->RotateTransform(static_cast<float>(_angle * 180.0 / M_PI), gisGdipMatrixOrderPrepend);
  }
  setTransform = true;
  return true;
}

void TGIS_GDIPlus::ResetTransformation() {
  setTransform = false;
  if (TGIS_GdipGraphics* g = GetGraphics()) g->ResetTransform();
}

// Depends on the flag that SetTransformation sets and ResetTransformation clears, so no space is
// reserved while a transformation is on.
int TGIS_GDIPlus::GetSpace4Underline() { return setTransform ? 0 : 2; }

bool TGIS_GDIPlus::InvalidateRect(HWND _handle, const TRect& _rect, bool _erase) {
  return _handle != nullptr && _handle->Invalidate(&_rect, _erase);
}

bool TGIS_GDIPlus::InvalidateRect(HWND _handle, bool _erase) {
  return _handle != nullptr && _handle->Invalidate(nullptr, _erase);
}

// Fetching the graphics ends any loan of its context before the batch starts; an unbound device
// does nothing.
void TGIS_GDIPlus::BeginBatch() {
  if (TGIS_GdipGraphics* g = GetGraphics()) g->BeginBatch();
}

void TGIS_GDIPlus::EndBatch() {
  if (TGIS_GdipGraphics* g = GetGraphics()) g->EndBatch();
}
