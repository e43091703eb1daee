/*
 * Binds the aliased device to a canvas and passes text, clip queries, transformations, locking and
 * batching on to that canvas or its context. Each constructor settles the canvas first and then
 * calls InitDevice, which makes the pen, brush and font. Later calls fetch the context through
 * Handle(), and those that return early on a null one answer 0, false or an empty size. Text calls
 * select the device's font before they measure or draw, so a font changed between two calls takes
 * effect. Rotated text runs between SetTransformation and ResetTransformation, which share
 * old_xform and setTransform.
 */
#include "drawing/gdi32_device.h"

#include <cmath>

#include "drawing/gis_metafile.h"
#include "drawing/html_label.h"
#include "foundation/colour.h"

namespace gdi = platform::gdi;

namespace {

// The character-set numbers for which label text is laid out right to left.
bool RightToLeftCharset(std::uint8_t _charset) {
  return _charset == 1 || _charset == 13 || _charset == 41;
}

}  // namespace

// Without a canvas there is no resolution to ask for, so the font is made for 96 pixels per inch.
TGIS_GDI32::TGIS_GDI32(TCanvas* _canvas) : FCanvas(_canvas) {
  InitDevice(_canvas ? _canvas->FontPixelsPerInch() : 96);
}

// With a null context the device stays without a canvas, but the pen, brush and font are still
// made and the font still takes _dpi.
TGIS_GDI32::TGIS_GDI32(HDC _dc, int _dpi) {
  if (_dc != nullptr) {
    ownCanvas = TCanvas::SharingTarget(*_dc, _dpi);
    FCanvas = ownCanvas.get();
  }
  InitDevice(_dpi);
}

TGIS_GDI32::TGIS_GDI32(TBitmap* _bitmap) {
  if (_bitmap == nullptr) {
    // ownBitmap keeps the new bitmap alive, since FBitmap and FCanvas both point into it from here
    // on.
    ownBitmap = std::make_unique<TBitmap>();
    _bitmap = ownBitmap.get();
  }
  FBitmap = _bitmap;
  FCanvas = &_bitmap->GetCanvas();
  InitDevice(FCanvas->FontPixelsPerInch());
}

TGIS_GDI32::TGIS_GDI32(TGIS_Metafile* _metafile) : FMetafile(_metafile) {
  if (_metafile != nullptr) {
    // A metafile that already has a canvas keeps it, so drawing continues in that recording. The
    // canvas is asked for again below because the first answer may have been null.
    if (_metafile->Canvas() == nullptr) _metafile->CreateCanvas(nullptr);
    FCanvas = _metafile->Canvas();
  }
  InitDevice(FCanvas ? FCanvas->FontPixelsPerInch() : 96);
}

TGIS_GDI32::~TGIS_GDI32() = default;

void TGIS_GDI32::InitDevice(int _ppi) {
  FPen = std::make_unique<TGIS_Pen32>();
  FBrush = std::make_unique<TGIS_Brush32>();
  FFont = std::make_unique<TGIS_Font32>(_ppi);
  setTransform = false;
}

TGIS_GdiBackEnd TGIS_GDI32::BackEnd() {
  TGIS_GdiBackEnd makers;
  makers.OnCanvas = [](TCanvas* c) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDI32>(c);
  };
  makers.OnContext = [](HDC dc, int ppi) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDI32>(dc, ppi);
  };
  makers.OnBitmap = [](TBitmap* b) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDI32>(b);
  };
  makers.OnMetafile = [](TGIS_Metafile* m) -> std::unique_ptr<TGIS_GDI> {
    return std::make_unique<TGIS_GDI32>(m);
  };
  // Both kinds of device without a target of their own draw into an own bitmap here.
  makers.WithBitmap = []() -> std::unique_ptr<TGIS_GDI> {
    // The cast picks the bitmap constructor: a bare nullptr would fit the canvas, bitmap and
    // metafile constructors alike and would not compile.
    return std::make_unique<TGIS_GDI32>(static_cast<TBitmap*>(nullptr));
  };
  makers.Unbound = makers.WithBitmap;
  return makers;
}

TCanvas* TGIS_GDI32::Canvas() { return FCanvas; }
bool TGIS_GDI32::AssignedCanvas() { return FCanvas != nullptr; }
bool TGIS_GDI32::AssignedCanvasEx() { return FCanvas != nullptr; }
HDC TGIS_GDI32::Handle() { return FCanvas ? &FCanvas->Handle() : nullptr; }

TRect TGIS_GDI32::ClipRect() {
  HDC dc = Handle();
  if (dc == nullptr) return {0, 0, 0, 0};
  if (dc->Type() == gdi::kEnhancedMetafileContext) {
    // A recording has no pixels to bound it: without a clip region it reaches as far as the
    // platform's coordinates do.
    if (!dc->ClipRegion()) return {0, 0, 0x7FFF, 0x7FFF};
    TRect box;
    GetRgnBox(&*dc->ClipRegion(), box);
    return box;
  }
  TRect box;
  if (dc->ClipBox(box) == gdi::kRegionError) return {0, 0, 0, 0};
  return box;
}

TGIS_Pen* TGIS_GDI32::Pen() { return FPen.get(); }
TGIS_Brush* TGIS_GDI32::Brush() { return FBrush.get(); }
TGIS_Font* TGIS_GDI32::Font() { return FFont.get(); }
const TFont& TGIS_GDI32::VclFont() { return FFont->Vcl(); }

// Adds one to the distance between the edges: a box from 0 to 255 gives 256, an unclipped
// recording gives 32768, and the all-zero box of a device without a canvas gives 1.
int TGIS_GDI32::Width() {
  const TRect r = ClipRect();
  return r.Right - r.Left + 1;
}

int TGIS_GDI32::Height() {
  const TRect r = ClipRect();
  return r.Bottom - r.Top + 1;
}

bool TGIS_GDI32::TestCanvas() { return true; }
// The constructor has already bound the device to its target, so the assign calls decline and the
// release and reset calls have nothing to do.
bool TGIS_GDI32::AssignCanvas() { return false; }
bool TGIS_GDI32::AssignBitmapCanvas() { return false; }
bool TGIS_GDI32::AssignCanvasEx() { return AssignedCanvas() ? false : AssignCanvas(); }
void TGIS_GDI32::ReleaseCanvas(bool) {}
void TGIS_GDI32::ReleaseBitmapCanvas(bool) {}
void TGIS_GDI32::ReleaseHandles() {}
void TGIS_GDI32::ResetBrushAndPen() {}
int TGIS_GDI32::AdjustFontSize(int _size, int) { return _size; }

int TGIS_GDI32::SetBkMode(int _bkMode) {
  HDC dc = Handle();
  return dc ? dc->SetBkMode(_bkMode) : 0;
}

int TGIS_GDI32::SetPolyFillMode(int _polyFillMode) {
  HDC dc = Handle();
  return dc ? dc->SetPolyFillMode(_polyFillMode) : 0;
}

void TGIS_GDI32::SetBrushOrgEx(int _x, int _y) {
  if (HDC dc = Handle()) dc->SetBrushOrg({_x, _y});
}

// Maps (x, y) to (x cos - y sin + _dx, x sin + y cos + _dy). With an angle of pi/2 and an offset
// of (100, 50), the point (10, 0) lands on (100, 60).
bool TGIS_GDI32::SetTransformation(double _angle, int _dx, int _dy) {
  if (HDC dc = Handle()) {
    // There is room for one saved matrix: a second call before ResetTransformation would store the
    // first rotation here and lose the matrix that preceded it.
    old_xform = dc->WorldTransform();
    const auto c = static_cast<float>(std::cos(_angle));
    const auto s = static_cast<float>(std::sin(_angle));
    dc->SetWorldTransform(QTransform(c, s, -s, c, static_cast<float>(_dx),
                                     static_cast<float>(_dy)));
  }
  setTransform = true;
  return true;
}

void TGIS_GDI32::ResetTransformation() {
  setTransform = false;
  if (HDC dc = Handle()) dc->SetWorldTransform(old_xform);
}

int TGIS_GDI32::GetSpace4Underline() { return setTransform ? 0 : 1; }

int TGIS_GDI32::SetTextAlign(int _flags) {
  HDC dc = Handle();
  return dc ? static_cast<int>(dc->SetTextAlign(static_cast<std::uint32_t>(_flags))) : 0;
}

int TGIS_GDI32::SetHtmlTextAlign(int _flags) {
  HDC dc = Handle();
  if (dc == nullptr) return 0;
  // The reading direction follows the character set of the font SelectFont answers, so this has to
  // come before the flags are passed on. A null font leaves the flags as given.
  const gdi::HFONT font = FFont->SelectFont(dc);
  if (font && RightToLeftCharset(font->charset)) _flags |= gdi::kTaRtlReading;
  return SetTextAlign(_flags);
}

bool TGIS_GDI32::GetTextMetrics(char16_t& _break_char, int& _height, int& _ascent,
                                bool& _true_type) {
  HDC dc = Handle();
  if (dc == nullptr) return false;
  FFont->SelectFont(dc);
  const gdi::TextMetrics metrics = dc->GetTextMetrics();
  _break_char = metrics.break_char;
  _height = metrics.height;
  _ascent = metrics.ascent;
  _true_type = metrics.true_type;
  return true;
}

TSize TGIS_GDI32::GetTextExtent(const std::string& _str) {
  HDC dc = Handle();
  if (dc == nullptr) return {0, 0};
  FFont->SelectFont(dc);
  return dc->TextExtent(_str);
}

int TGIS_GDI32::TextHeight(const std::string& _str) { return GetTextExtent(_str).cy; }
int TGIS_GDI32::TextWidth(const std::string& _str) { return GetTextExtent(_str).cx; }

void TGIS_GDI32::TextOut(int _x, int _y, const std::string& _text) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  FFont->SelectFont(dc);
  int old_mode;
  if (FBrush->Style() == bsClear) {
    old_mode = dc->SetBkMode(gdi::kTransparent);
  } else {
    // The text cell takes the brush colour; the colour stays set afterwards.
    old_mode = dc->SetBkMode(gdi::kOpaque);
    dc->SetBkColor(GisColorToRGB(FBrush->Color()));
  }
  dc->TextOut(_x, _y, _text);
  // The mode is put back so that later drawing on the same context does not depend on the brush
  // style used for this text.
  dc->SetBkMode(old_mode);
}

void TGIS_GDI32::TextRect(const TRect&, int _x, int _y, const std::string& _text) {
  // The rectangle of the platform call neither clips nor fills without option flags.
  TextOut(_x, _y, _text);
}

void TGIS_GDI32::TextRect(int _left, int _top, int _right, int _bottom, int _x, int _y,
                          const std::string& _text) {
  TextRect(TRect{_left, _top, _right, _bottom}, _x, _y, _text);
}

void TGIS_GDI32::DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle,
                          TPoint _origin, bool _shadow, bool _draw) {
  FFont->SelectFont(Handle());
  // Undoes the rotation on every way out, including an exception from the label. The label is
  // declared later and so is destroyed first, while the rotation still holds.
  struct TransformGuard {
    TGIS_GDI32* device;
    bool active;
    ~TransformGuard() {
      if (active) device->ResetTransformation();
    }
  } transform_guard{this, _angle != 0};
  if (_angle != 0) SetTransformation(_angle, _origin.X, _origin.Y);
  // A box zoomed far in or lying far off the screen is laid out within reach of the device.
  const TRect box = gdi::TRectWithinReach(_rect);
  // Both edges count as part of the box, so one from 10 to 109 is laid out 100 wide.
  TGIS_HtmlLabel label(this, _txt, _align, box.Right - box.Left + 1, box.Bottom - box.Top + 1);
  if (_draw) {
    // Whole-number division widens the halo in steps: 96 and 144 pixels per inch give 1, 192 gives
    // 2, and a font below 96 is lifted from 0 to 1.
    const int halo = _shadow ? std::max(1, FFont->PixelsPerInch() / 96) : 0;
    label.Draw(box, 0, _origin, halo, FPen->Color());
  } else {
    _rect = label.BoundingBox();
  }
}

void TGIS_GDI32::Lock() {
  if (FCanvas) FCanvas->Lock();
}

void TGIS_GDI32::Unlock() {
  if (FCanvas) FCanvas->Unlock();
}

bool TGIS_GDI32::InvalidateRect(HWND _handle, const TRect& _rect, bool _erase) {
  // A null window is answered with false before anything is called on it.
  return _handle != nullptr && _handle->Invalidate(&_rect, _erase);
}

bool TGIS_GDI32::InvalidateRect(HWND _handle, bool _erase) {
  return _handle != nullptr && _handle->Invalidate(nullptr, _erase);
}

void TGIS_GDI32::BeginBatch() {
  if (HDC dc = Handle()) dc->BeginBatch();
}

void TGIS_GDI32::EndBatch() {
  // Nothing here checks that a batch was begun, so the caller has to pair the two calls.
  if (HDC dc = Handle()) dc->EndBatch();
}
