// The drawing of one map extent: preparation; a picture that needs no warping is drawn by
// DrawDirect, a warped one here, screen pixel by screen pixel; the loop that hands a band to the
// device until the source has delivered it whole.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

#include "drawing/gis_brush.h"
#include "drawing/gis_gdi.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/trans_class.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/dib_mixes.h"
#include "styling/params_section.h"
#include "viewer/viewer.h"

using raster::RoundEven;

namespace {

constexpr TColor kRasterBrush = 0x008080;

}  // namespace

std::unique_ptr<TGIS_PixelBuffer> TGIS_LayerPixel::TryBandBuffer(int32_t _width, int32_t _height,
                                                                 bool _alpha) {
  try {
    return std::make_unique<TGIS_PixelBuffer>(_width, _height, _alpha);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

bool TGIS_LayerPixel::DrawExtent(const TGIS_Extent& _extent) {
  if (!FViewer || !(FViewer->Zoom() > 0)) return false;
  PrepareParamsCache("");
  const auto& cache = ParamsCache();
  if (cache.empty()) return false;
  SelectCachedParams(static_cast<int32_t>(cache.size()) - 1);
  if (!Params() || !Params()->Visible()) return false;
  const bool warp = NeedsWarping();
  PrepareBands();
  if (FViewer->InIncrementalPaint() && !IncrementalPaint()) return false;
  TGIS_GDI* canvas = FViewer->Canvas();
  if (!canvas) return false;
  canvas->Brush()->SetColor(kRasterBrush);
  canvas->Brush()->SetStyle(bsSolid);
  if (!GisExtentsOverlap(_extent, FProjectedExtent)) return false;
  Alive();

  // The extent widened by a screen pixel on each side, cut to the picture.
  const TGIS_Extent a = FViewer->ScreenToMapRect(TRect{-1, -1, 1, 1});
  TGIS_Extent e = _extent;
  e.XMin -= std::abs(a.XMax - a.XMin);
  e.XMax += std::abs(a.XMax - a.XMin);
  e.YMin -= std::abs(a.YMax - a.YMin);
  e.YMax += std::abs(a.YMax - a.YMin);
  e = GisExtentIntersection(e, FProjectedExtent);
  if (!warp) return DrawDirect(e);

  // A warped picture is filled screen pixel by screen pixel, each looked up where the conversion
  // puts its own centre: the band holds exactly the screen rectangle of the extent and reaches
  // the device one to one.
  const TRect s = FViewer->MapToScreenRect(e);
  const int64_t columns = int64_t{s.Right} - s.Left;
  const int64_t rows = int64_t{s.Bottom} - s.Top;
  if (columns <= 0 || rows <= 0 || columns > INT32_MAX || rows > INT32_MAX) return false;
  const TGIS_Extent screen = FViewer->ScreenToMapRect(s);
  workDestRect = {s.Left, s.Top, s.Right - 1, s.Bottom - 1};
  workSrcRect = workDestRect;
  extZoom = 1;
  PrepareBandCount();
  PrepareShadowSize(e, std::max(1, RoundEven((e.XMax - e.XMin) / scaleX)));
  TGIS_DrawBand b;
  b.D = workDestRect;
  b.srcCols = static_cast<int32_t>(columns);
  b.srcRows = static_cast<int32_t>(rows);
  const std::unique_ptr<TGIS_PixelBuffer> band =
      TryBandBuffer(b.srcCols, b.srcRows, isPartialTransparent);
  if (!band) return false;
  std::unique_ptr<TGIS_PixelBuffer> mask;
  T_TransClass trans(*this);
  infoHeader.Height = b.srcRows;
  infoHeader.Width = b.srcCols;
  bool first = false;
  const auto fill = [&](TGIS_DrawBand& _b) {
    // Black is what the warping leaves where no source pixel lands: a transparent colour.
    redTransp[0] = greenTransp[0] = blueTransp[0] = 1;
    const bool done = isPartialTransparent
                          ? trans.FillRGBAlpha(*band, screen, _b.srcCols, _b.srcRows, first)
                          : trans.FillRGB(*band, screen, _b.srcCols, _b.srcRows, first);
    first = true;
    _b.R = trans.Request().in_img_rect;
    return done;
  };
  bool drawn = false;
  bool interrupted = false;
  if (!DrawBandUntilWhole(*band, mask, b, true, fill, interrupted, drawn)) return drawn;
  if (isFromNet) Dormant();
  return drawn;
}

bool TGIS_LayerPixel::DrawBandUntilWhole(const TGIS_PixelBuffer& _band,
                                         std::unique_ptr<TGIS_PixelBuffer>& _mask,
                                         TGIS_DrawBand& _b, bool _warp,
                                         const std::function<bool(TGIS_DrawBand&)>& _fill,
                                         bool& _interrupted, bool& _drawn) {
  bool done = false;
  bool pending = false;
  do {
    if (HourglassShake()) {
      _interrupted = true;
      CheckAreaRead(_interrupted, done, pending);
      return true;
    }
    CheckAreaRead(_interrupted, done, pending);
    done = _fill(_b);
    if (!OutputBand(_band, _mask, _b, _warp)) return false;
    _drawn = true;
    if (!useCallBack && !done) StartAreaRead(_b.R);
  } while (!done && !_interrupted);
  return true;
}

bool TGIS_LayerPixel::OutputBand(const TGIS_PixelBuffer& _band,
                                 std::unique_ptr<TGIS_PixelBuffer>& _mask, const TGIS_DrawBand& _b,
                                 bool _warp) {
  const TGIS_PixelBuffer* pixels = &_band;
  uint32_t rop = platform::gdi::kSrcCopy;
  if ((makeTransparent || _warp) && !isEffectivePartialTransparent && CanvasIsSeeThrough()) {
    // The mask and OR passes would leave the pixels they keep clear opaque black on the
    // see-through bitmap of a layer drawn below full opacity: blending leaves them out.
    BlendBand(_band, _band, _b);
    return true;
  }
  if (makeTransparent || _warp) {
    if (!_mask) {
      _mask = TryBandBuffer(_band.Width(), _band.Height(), false);
      // Without a mask the band cannot be drawn as asked: the drawing ends.
      if (!_mask) return false;
    }
    if (!isEffectivePartialTransparent) {
      BuildTransparencyMask(_band, *_mask, _b.srcRows, _b.srcCols);
      TransferBand(*_mask, _b, platform::gdi::kSrcAnd);
    }
    BlackenTransparentPixels(_band, *_mask, _b.srcRows, _b.srcCols);
    rop = platform::gdi::kSrcPaint;
    pixels = _mask.get();
  }
  if (isEffectivePartialTransparent)
    BlendBand(*pixels, _band, _b);
  else
    TransferBand(*pixels, _b, rop);
  return true;
}
