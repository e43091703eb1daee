// Drawing a pixel layer on the viewer's device: the visible area is cut into horizontal bands;
// each band is read (or warped) into a buffer and reaches the device as a plain copy, as a
// transparency mask followed by an OR pass, or blended into the device's own bitmap by alpha.

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "drawing/gis_gdi.h"
#include "drawing/pixel_rows.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "platform/gdi/dib.h"
#include "crs/coordinate_system.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"


namespace {

// The largest band: about this many bytes of the lower of the source and screen rectangles.
constexpr int64_t kMaxBandBytes = 1024000;
// Alpha below this is transparent when partial transparency is not blended.
constexpr uint8_t kOpaqueAlpha = 10;

// The band buffer as the device reads it: top-down rows of the whole buffer.
tagBITMAPINFO DibOf(const TGIS_PixelBuffer& _buffer) {
  tagBITMAPINFO info;
  info.width = _buffer.Width();
  info.height = -_buffer.Height();
  info.bit_count = 24;
  info.size_image = static_cast<uint32_t>(_buffer.Stride() * _buffer.Height());
  return info;
}

}  // namespace

void TGIS_LayerPixel::Paint() {
  if (!FViewer || FViewer->Zoom() == 0) return;
  if (OnPaintLayer) {
    OnPaintLayer(FViewer, this);
  } else {
    Draw();
  }
  // What could be read is drawn; lost data is then reported as the layer's error, so that the
  // chart never shows a partly filled picture as whole.
  if (!dataFault.empty())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), Path(), 0,
                         std::runtime_error(dataFault));
}

void TGIS_LayerPixel::NoteDataFault(const std::string& _message) {
  if (dataFault.empty()) dataFault = _message;
}

bool TGIS_LayerPixel::Draw() {
  if (!FViewer) return false;
  return DrawExtent(ScreenClipExtent(FViewer->Extent()));
}

bool TGIS_LayerPixel::CSDiffersFromViewer() const {
  if (!FViewer || !FCS || !FViewer->CS()) return false;
  const int32_t layerCode = FCS->EPSG();
  const int32_t viewerCode = FViewer->CS()->EPSG();
  return layerCode > 0 && viewerCode > 0 && layerCode != viewerCode;
}

bool TGIS_LayerPixel::IsViewerRotated() const {
  return FViewer && FViewer->RotationAngle() != 0;
}

void TGIS_LayerPixel::PrepareBandCount() {
  rowsNr = isPartialTransparent ? 1 : 8;
  if (NeedsWarping() || FAntialias) rowsNr = 1;
  const bool destLower = (workDestRect.Bottom - workDestRect.Top) < (workSrcRect.Bottom - workSrcRect.Top);
  const TRect& t = destLower ? workDestRect : workSrcRect;
  const int64_t n = int64_t{t.Bottom} - t.Top + 1;
  if (n < 4 * int64_t{rowsNr}) rowsNr = 1;
  if (rowsNr <= 1) return;
  const int64_t row = (int64_t{t.Right} - t.Left + 2) * 3;
  while (row * ((n + rowsNr - 1) / rowsNr) > kMaxBandBytes) {
    rowsNr *= 2;
    if (rowsNr >= n) {
      rowsNr = static_cast<int32_t>(n);
      break;
    }
  }
}

void TGIS_LayerPixel::PrepareShadowSize(const TGIS_Extent& _extent, int32_t _cols) {
  const TGIS_Extent& pe = FProjectedExtent;
  const double columns = std::max(_cols, 1);
  if (pe.XMax - pe.XMin < 360 && FBitWidth > 0)
    sizeShadow = scaleX * 40000000.0 / 360 *
                 (((_extent.XMax - _extent.XMin) / columns) / ((pe.XMax - pe.XMin) / FBitWidth));
  else
    sizeShadow = (_extent.XMax - _extent.XMin) / columns;
}

bool TGIS_LayerPixel::ZonesListed() {
  return GetParams().Pixel().TransparentZones().Count() > 0;
}

bool TGIS_LayerPixel::PixelIsTransparent(const TGIS_PixelBuffer& _band, int32_t _row,
                                         int32_t _column, bool _zones) const {
  const uint8_t* p = _band.Row(_row) + 3 * _column;
  const bool inZone = (redTransp[p[2]] & greenTransp[p[1]] & blueTransp[p[0]]) != 0;
  if (!isPartialTransparent) return inZone;
  if (_zones && inZone) return true;
  return _band.HasAlpha() && _band.AlphaRow(_row)[_column] < kOpaqueAlpha;
}

void TGIS_LayerPixel::BuildTransparencyMask(const TGIS_PixelBuffer& _band, TGIS_PixelBuffer& _mask,
                                            int32_t _rows, int32_t _columns) {
  const bool zones = ZonesListed();
  for (int32_t r = 0; r < _rows; ++r) {
    uint8_t* out = _mask.Row(r);
    for (int32_t c = 0; c < _columns; ++c)
      std::fill_n(out + 3 * c, 3, PixelIsTransparent(_band, r, c, zones) ? 255 : 0);
  }
}

void TGIS_LayerPixel::BlackenTransparentPixels(const TGIS_PixelBuffer& _band,
                                               TGIS_PixelBuffer& _output, int32_t _rows,
                                               int32_t _columns) {
  // Blended pixels keep their zone colours: the blending itself drops them.
  const bool zones = ZonesListed() && !isEffectivePartialTransparent;
  for (int32_t r = 0; r < _rows; ++r) {
    const uint8_t* in = _band.Row(r);
    uint8_t* out = _output.Row(r);
    for (int32_t c = 0; c < _columns; ++c) {
      if (PixelIsTransparent(_band, r, c, zones))
        std::fill_n(out + 3 * c, 3, 0);
      else
        std::copy_n(in + 3 * c, 3, out + 3 * c);
    }
  }
}

int32_t TGIS_LayerPixel::TransferBand(const TGIS_PixelBuffer& _pixels, const TGIS_DrawBand& _band,
                                      uint32_t _rop) {
  TGIS_GDI* canvas = FViewer ? FViewer->Canvas() : nullptr;
  if (!canvas) return 0;
  tagBITMAPINFO info = DibOf(_pixels);
  return canvas->StretchDIBits(_band.D.Left, _band.D.Top, _band.srcCols, _band.srcRows, 0, 0,
                               _band.srcCols, _band.srcRows, _pixels.Row(0), info,
                               platform::gdi::kDibRgbColors, _rop);
}

bool TGIS_LayerPixel::CanvasIsSeeThrough() {
  TGIS_GDI* canvas = FViewer ? FViewer->Canvas() : nullptr;
  bool seeThrough = false;
  if (canvas)
    canvas->EditPixels([&](const TGIS_PixelRows& _bitmap) { seeThrough = _bitmap.Transparent; });
  return seeThrough;
}

void TGIS_LayerPixel::BlendBand(const TGIS_PixelBuffer& _pixels, const TGIS_PixelBuffer& _alpha,
                                const TGIS_DrawBand& _band) {
  TGIS_GDI* canvas = FViewer ? FViewer->Canvas() : nullptr;
  if (!canvas) return;
  // Without partial transparency every pixel the tables mark (a zone, a grid's cell without
  // data) is clear, as the mask pass would keep it.
  const bool zones = ZonesListed() || !isEffectivePartialTransparent;
  // The device's own bitmap is reached through the device, which alone knows its back end.
  canvas->EditPixels([&](const TGIS_PixelRows& _bitmap) {
    const int bpp = _bitmap.BytesPerPixel;
    if (bpp < 3) return;
    const int32_t srcCols = _band.srcCols;
    const int32_t srcRows = _band.srcRows;
    const TRect& d = _band.D;
    const int32_t y0 = std::max(d.Top, 0);
    const int64_t skipY = int64_t{y0} - d.Top;
    const int32_t x0 = std::max(d.Left, 0);
    const int64_t skipX = int64_t{x0} - d.Left;
    const int64_t rows = std::min<int64_t>(srcRows - skipY, int64_t{_bitmap.Height} - y0);
    const int64_t cols = std::min<int64_t>(srcCols - skipX, int64_t{_bitmap.Width} - x0);
    const bool againstBlack = _bitmap.Transparent;
    for (int32_t k = 0; k < rows; ++k) {
      uint8_t* target = _bitmap.Row(y0 + k);
      if (!target) continue;
      target += static_cast<ptrdiff_t>(x0) * bpp;
      const auto s = static_cast<int32_t>(k + skipY);
      const uint8_t* row = _pixels.Row(s);
      const uint8_t* alphaRow = _alpha.HasAlpha() ? _alpha.AlphaRow(s) : nullptr;
      for (int32_t j = 0; j < cols; ++j, target += bpp) {
        const auto c = static_cast<int32_t>(j + skipX);
        const uint8_t* p = row + 3 * c;
        const bool inZone = zones && (redTransp[p[2]] & greenTransp[p[1]] & blueTransp[p[0]]) != 0;
        const int a = inZone ? 0 : (alphaRow ? alphaRow[c] : 255);
        if (a == 0) continue;
        for (int ch = 0; ch < 3; ++ch) {
          const int t = againstBlack ? 0 : target[ch];
          target[ch] = a == 255 ? p[ch] : static_cast<uint8_t>((t * (255 - a) + p[ch] * a) / 255);
        }
        if (bpp == 4) target[3] = 255;
      }
    }
  });
}
