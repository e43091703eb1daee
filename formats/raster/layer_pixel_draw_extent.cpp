// The drawing of one map extent: preparation; a picture that needs no warping is drawn by
// DrawDirect, a warped one here, by the geometry of its bands and the band loop.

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
using raster::Trunc;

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

bool TGIS_LayerPixel::PrepareWorkRects(const TGIS_Extent& _p, const TRect& _s) {
  const TGIS_Extent z{_p.XMin * extZoom, _p.YMin * extZoom, _p.XMax * extZoom, _p.YMax * extZoom};
  workSrcRect = {Trunc(z.XMin), Trunc(z.YMin), RoundEven(z.XMax) - 1, RoundEven(z.YMax) - 1};
  workDestRect = {_s.Left, _s.Top, _s.Right - 1, _s.Bottom - 1};
  workSrcExtent = z;
  workDestExtent = {static_cast<double>(_s.Left), static_cast<double>(_s.Top),
                    static_cast<double>(_s.Right), static_cast<double>(_s.Bottom)};
  PrepareBandCount();
  const TRect d0 = GetDestRect(0);
  return d0.Bottom > d0.Top && d0.Right > d0.Left;
}

TGIS_LayerPixel::TGIS_DrawBand TGIS_LayerPixel::PlanBand(int32_t _i, double _xRatio, double _yRatio,
                                                         double& _xOffset, double& _yOffset) {
  TGIS_DrawBand b;
  b.D = GetDestRect(_i);
  TRect r = GetSourceRect(_i);
  const TGIS_Extent pi = GetSourceBandExtent(_i);
  const auto columns = [&] { return int64_t{r.Right} - r.Left + 1; };
  if (_yRatio >= 1) {
    // Enlarged: the buffer holds source pixels and the device stretches them.
    _yOffset = (pi.YMin - Trunc(pi.YMin)) * _yRatio;
    r.Top = Trunc(std::min(std::abs(pi.YMin), std::abs(pi.YMax)));
    if (r.Left > r.Right) r.Right = r.Left;
    b.srcRows = r.Bottom - r.Top + 1;
    b.destH = RoundEven(b.srcRows * _yRatio + 0.49);
    if (_xRatio < 1) {
      b.srcCols = RoundEven(static_cast<double>(columns()) * _xRatio);
      b.destW = b.srcCols;
    } else {
      b.srcCols = static_cast<int32_t>(columns());
      b.destW = RoundEven(_xRatio * b.srcCols + 0.49);
    }
  } else {
    // Reduced: one buffer row per screen row, the reduction made while reading.
    b.srcRows = b.destH = b.D.Bottom - b.D.Top + 1;
    if (_xRatio >= 1) {
      b.srcCols = static_cast<int32_t>(columns());
      b.destW = RoundEven(b.srcCols * _xRatio);
    } else {
      b.srcCols = RoundEven(static_cast<double>(columns()) * _xRatio);
      b.destW = b.srcCols;
    }
  }
  // Sizes of a source pixel enlarged past the screen saturate here; the fill then stretches the
  // pixel to the band instead.
  if (_xOffset > 0 && r.Right < FBitWidth - 1) {
    ++r.Right;
    ++b.srcCols;
    b.destW = RoundEven(static_cast<double>(b.destW) + RoundEven(_xRatio));
  }
  if (_yOffset > 0 && r.Bottom < FBitHeight - 1) {
    ++r.Bottom;
    ++b.srcRows;
    b.destH = RoundEven(static_cast<double>(b.destH) + RoundEven(_yRatio));
  }
  b.R = r;
  return b;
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
  const TRect s = FViewer->MapToScreenRect(e);
  const TGIS_Extent pe = ProjectedExtent();
  const TGIS_Extent p{(e.XMin - pe.XMin) / scaleX, (e.YMax - pe.YMax) / scaleY,
                      (e.XMax - pe.XMin) / scaleX, (e.YMin - pe.YMax) / scaleY};
  extZoom = 1;
  if (!PrepareWorkRects(p, s)) return false;

  const TRect r0 = GetSourceRect(0);
  const TRect d0 = GetDestRect(0);
  const TGIS_Extent p0 = GetSourceBandExtent(0);
  const int32_t srcW0 = std::max(r0.Right - r0.Left + 1, 1);
  PrepareShadowSize(e, srcW0);
  const double xRatio = (d0.Right - d0.Left + 1) / (p0.XMax - p0.XMin);
  const double yRatio = -xRatio * scaleY / scaleX;
  double xOffset = xRatio > 1 ? (p0.XMin - Trunc(p0.XMin)) * xRatio : 0;
  double yOffset = 0;
  if (!std::isfinite(xRatio) || !std::isfinite(yRatio)) return false;

  // The buffer serves the largest band (later bands can be taller than the first).
  int32_t maxRows = 0;
  int32_t maxCols = 0;
  {
    double xo = xOffset;
    double yo = yOffset;
    for (int32_t i = 0; i < rowsNr; ++i) {
      const TGIS_DrawBand b = PlanBand(i, xRatio, yRatio, xo, yo);
      maxRows = std::max(maxRows, b.srcRows);
      maxCols = std::max(maxCols, b.srcCols);
    }
  }
  if (maxRows <= 0 || maxCols <= 0) return false;
  const std::unique_ptr<TGIS_PixelBuffer> band =
      TryBandBuffer(maxCols, maxRows, isPartialTransparent);
  if (!band) return false;
  std::unique_ptr<TGIS_PixelBuffer> mask;
  const auto trans = std::make_unique<T_TransClass>(*this);

  bool drawn = false;
  bool interrupted = false;
  for (int32_t i = 0; i < rowsNr && !interrupted; ++i) {
    TGIS_DrawBand b = PlanBand(i, xRatio, yRatio, xOffset, yOffset);
    if (b.srcRows <= 0 || b.srcCols <= 0) continue;
    infoHeader.Height = b.srcRows;
    infoHeader.Width = b.srcCols;
    bool first = false;
    const auto fill = [&](TGIS_DrawBand& _b) {
      // Black is what the warping leaves where no source pixel lands: a transparent colour.
      redTransp[0] = greenTransp[0] = blueTransp[0] = 1;
      const double h = (e.YMax - e.YMin) / rowsNr;
      const double yMax = e.YMax - i * h;
      const TGIS_Extent bandExtent{e.XMin, yMax - h, e.XMax, yMax};
      const bool done = isPartialTransparent
                            ? trans->FillRGBAlpha(*band, bandExtent, _b.srcCols, _b.srcRows, first)
                            : trans->FillRGB(*band, bandExtent, _b.srcCols, _b.srcRows, first);
      first = true;
      // A source pixel wider (or taller) than the band is stretched to the band.
      const int32_t w = _b.D.Right - _b.D.Left + 1;
      if (xRatio > w) {
        _b.destW = _b.srcCols * w;
        xOffset = std::max(0.0, xOffset - xRatio + w);
      }
      const int32_t hd = _b.D.Bottom - _b.D.Top + 1;
      if (yRatio > hd) {
        _b.destH = _b.srcRows * hd;
        yOffset = std::max(0.0, yOffset - yRatio + hd);
      }
      _b.xOffset = xOffset;
      _b.yOffset = yOffset;
      _b.sourceTop =
          yRatio >= 1 ? workDestRect.Top + workDestExtent.YMax - GetDestBandExtent(i).YMax - yOffset
                      : _b.D.Top - RoundEven(yOffset);
      return done;
    };
    if (!DrawBandUntilWhole(*band, mask, b, true, fill, interrupted, drawn)) return drawn;
  }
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
