// The warped fills: the source part a request needs is read once into a work raster at no more
// than the output resolution (a grid's at the source's); every output pixel of a usable mesh cell
// is then looked up there through its triangle's affine map and interpolated bilinearly, or, in a
// grid, filtered over the source pixels with data under it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/raster/pixel_arith.h"
#include "formats/raster/reduction_kernel.h"
#include "formats/raster/trans_class.h"
#include "formats/raster/trans_samples.h"

using raster::Bilinear;
using raster::RoundEven;
using Samples = raster::BilinearSamples;

namespace {

uint8_t ToByte(double _v) {
  const int32_t r = RoundEven(_v);
  return static_cast<uint8_t>(std::clamp(r, 0, 255));
}

// Every row of a band set to zero, padding included.
void ClearColours(TGIS_PixelBuffer& _band) {
  for (int32_t y = 0; y < _band.Height(); ++y)
    std::memset(_band.Row(y), 0, static_cast<size_t>(_band.Stride()));
}

bool IsBlack(const uint8_t* _p) { return _p[0] == 0 && _p[1] == 0 && _p[2] == 0; }

// Repairs black edges of a warped band (rows counted from the bottom, as the band is drawn).
void FillEdges(TGIS_PixelBuffer& _band) {
  const int32_t width = _band.Width(), height = _band.Height();
  const auto row = [&](int32_t _fromBottom) { return _band.Row(height - 1 - _fromBottom); };
  if (width >= 2 && height >= 1) {
    const uint8_t* probe = row((height - 1) / 4);
    if (IsBlack(probe) && !IsBlack(probe + 3))
      for (int32_t y = 0; y < height; ++y) std::memcpy(_band.Row(y), _band.Row(y) + 3, 3);
    const int32_t last = 3 * (width - 1);
    if (IsBlack(probe + last) && !IsBlack(probe + last - 3))
      for (int32_t y = 0; y < height; ++y)
        std::memcpy(_band.Row(y) + last, _band.Row(y) + last - 3, 3);
  }
  if (height >= 2) {
    const auto stride = static_cast<size_t>(_band.Stride());
    if (IsBlack(row(height - 1)) && !IsBlack(row(height - 2)))
      std::memcpy(row(height - 1), row(height - 2), stride);
    if (width >= 2 && IsBlack(row(0)) && !IsBlack(row(1) + 3)) std::memcpy(row(0), row(1), stride);
  }
}

}  // namespace

template <typename Pixel>
void T_TransClass::WalkMesh(int32_t _width, int32_t _height, Pixel&& _pixel) {
  for (int32_t i = 0; i <= req.prows_max; ++i)
    for (int32_t k = 0; k <= req.pcols_max; ++k) WalkCell(CellCorners(i, k), 0, _width, _height, _pixel);
}

template <typename Pixel>
void T_TransClass::WalkCell(const Corners& _corners, int _depth, int32_t _width, int32_t _height,
                            Pixel& _pixel) {
  if (!PrepareCell(_corners)) return;
  // A cell whose triangles stray from the conversion inside it (a projection that bends over
  // the cell) is walked as four smaller cells, each with triangles of its own.
  if (_depth < kMaxCellSplits && !CellFits(_corners)) {
    for (const Corners& part : SplitCorners(_corners))
      WalkCell(part, _depth + 1, _width, _height, _pixel);
    return;
  }
  const foundation::ByteGrid* mask = cutMask.get();
  // Only the cell's pixels that fall on the target: a cell of a far enlarged picture may span
  // more output pixels than an integer counts. The cell's window is rounded from its mapped
  // extent, which need not lie on the target's pixel centres: a pixel beyond it on either side
  // is tried too, so that none whose centre the cell holds is left out between two cells.
  const int64_t rowFirst = std::max(row_start - 1, req.iy);
  const int64_t rowLast = std::min(row_stop + 1, req.iy + _height - 1);
  const int64_t colFirst = std::max(col_start - 1, req.ix);
  const int64_t colLast = std::min(col_stop + 1, req.ix + _width - 1);
  for (int64_t r = rowFirst; r <= rowLast; ++r) {
    const auto ni = static_cast<int32_t>(r - req.iy);
    for (int64_t c = colFirst; c <= colLast; ++c) {
      const auto nk = static_cast<int32_t>(c - req.ix);
      // The pixel's own centre is looked up, so the picture is not shifted by half a pixel.
      TGIS_Point s;
      if (!CellToSource(LocalPoint(nk, ni), s)) continue;
      const int32_t sx = RoundEven(s.X);
      const int32_t sy = RoundEven(s.Y);
      if (sx < 0 || sx >= req.iowidth || sy < 0 || sy >= req.ioheight) continue;
      if (mask && mask->Cell(nk, ni) != 0) continue;
      _pixel(nk, ni, s, Bilinear(s, sx, sy, req.iowidth, req.ioheight));
    }
  }
}

bool T_TransClass::FillGrid(TGIS_GridArray& _grid, const TGIS_Extent& _extent, int32_t _width,
                            int32_t _height) {
  // The target is never written beyond what it holds.
  _height = std::min<int32_t>(_height, static_cast<int32_t>(_grid.size()));
  for (int32_t y = 0; y < _height; ++y)
    _width = std::min<int32_t>(_width, static_cast<int32_t>(_grid[static_cast<size_t>(y)].size()));
  if (_width <= 0 || _height <= 0) return false;
  const TGIS_Point scales = ReductionScales(_extent, _width, _height);
  // The filter of a cell at the window's edge reaches a cell's width beyond it, and a pixel more
  // for the work raster's own rounding; the bilinear lookup needs no more than the area has.
  const auto beyond = [](double _scale) { return _scale < 1 ? std::ceil(1 / _scale) + 1 : 0; };
  const TGIS_Point reach{beyond(scales.X), beyond(scales.Y)};
  PrepareRequest(_extent, _width, _height, &reach);
  if (req.iowidth <= 0 || req.ioheight <= 0) return false;
  // Cells the source leaves unwritten count as no data rather than as a value of 0.
  TGIS_GridArray work(
      static_cast<size_t>(req.ioheight),
      TGIS_SingleArray(static_cast<size_t>(req.iowidth), static_cast<float>(raster::kWarpNoData)));
  player.StartAreaRead(req.in_img_rect);
  if (!player.RenderToGrid(req.ur_up_extent, work)) return false;
  BuildCutMask(_extent, _width, _height);
  // Work pixels per source pixel: 1 unless the source area held more pixels than memory allows,
  // when the filter spans fewer (coarser) work pixels for the same footprint.
  const TGIS_Extent source = player.Extent();
  const double fineX = (source.XMax - source.XMin) / player.baseCellWidth / req.w;
  const double fineY = (source.YMax - source.YMin) / player.baseCellHeight / req.h;
  bool written = false;
  const auto put = [&](int32_t _nk, int32_t _ni, double _value) {
    _grid[static_cast<size_t>(_height - 1 - _ni)][static_cast<size_t>(_nk)] =
        static_cast<float>(_value);
    written = true;
  };
  // Every cell, reduced or not, takes the filter over the pixels with data (bilinear where the
  // window is not reduced): a pixel without data beside the cell's own hands its weight to the
  // others, and the cell has no value only when its own pixel has none.
  raster::ReductionKernel kernel(scales.X / fineX, scales.Y / fineY,
                                 player.baseCellWidth == 1 || player.baseCellHeight == 1);
  // The cell's centre in work pixels through the conversion itself, rather than the mesh.
  const TGIS_Extent& area = req.ur_up_extent;
  const auto convert = [&](int32_t _nk, int32_t _ni, TGIS_Point& _at) {
    const TGIS_Point p = SourcePlane(
        {req.r_p_extent.XMin + (_nk + 0.5) * req.pw, req.r_p_extent.YMin + (_ni + 0.5) * req.ph});
    const TGIS_Point exact{(p.X - area.XMin) / req.w - 0.5, (p.Y - area.YMin) / req.h - 0.5};
    if (std::isfinite(exact.X) && std::isfinite(exact.Y)) _at = exact;
  };
  // Next to a pixel's edge the mesh may put a centre over the wrong pixel, which decides
  // whether the cell has a value at all: there the place comes from the conversion.
  const auto nearEdge = [](double _v) {
    const double f = _v + 0.5 - std::floor(_v + 0.5);
    return f < 2 * kCellFit || f > 1 - 2 * kCellFit;
  };
  foundation::ByteGrid reached(_width, _height, 0);
  WalkMesh(_width, _height, [&](int32_t _nk, int32_t _ni, const TGIS_Point& _at, const Samples&) {
    reached.SetCell(_nk, _ni, 1);
    TGIS_Point at = _at;
    if (nearEdge(at.X) || nearEdge(at.Y)) convert(_nk, _ni, at);
    double value = 0;
    if (kernel.Value(work, at, value)) put(_nk, _ni, value);
  });
  // The mesh's straight sides stray from the source area's outline by as much: a centre just
  // inside it may fall outside every triangle. Each cell the walk left beside one it reached is
  // placed by the conversion.
  const foundation::ByteGrid* mask = cutMask.get();
  const auto besideReached = [&](int32_t _nk, int32_t _ni) {
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (reached.Contains(_nk + dx, _ni + dy) && reached.Cell(_nk + dx, _ni + dy) == 1)
          return true;
    return false;
  };
  for (int32_t ni = 0; ni < _height; ++ni)
    for (int32_t nk = 0; nk < _width; ++nk) {
      if (reached.Cell(nk, ni) != 0 || !besideReached(nk, ni)) continue;
      if (mask && mask->Cell(nk, ni) != 0) continue;
      TGIS_Point at{std::nan(""), std::nan("")};
      convert(nk, ni, at);
      double value = 0;
      if (kernel.Value(work, at, value)) put(nk, ni, value);
    }
  cutMask.reset();
  return written;
}

void T_TransClass::FillBitmap(TGIS_PixelBuffer& _bitmap, const TGIS_Extent& _extent, int32_t _width,
                              int32_t _height) {
  _width = std::min(_width, _bitmap.Width());
  _height = std::min(_height, _bitmap.Height());
  if (internalTransparentColor.Reserved != 255) {
    internalTransparentColor = {0, 0, 0, 255};
    player.internalTransparentColor = internalTransparentColor;
  }
  PrepareRequest(_extent, _width, _height);
  if (req.iowidth <= 0 || req.ioheight <= 0) return;
  TGIS_PixelBuffer work(req.iowidth, req.ioheight);
  const std::span<uint8_t> targetAlpha = player.alphaBuffer;
  std::vector<uint8_t> workAlpha;
  if (!targetAlpha.empty()) {
    workAlpha.assign(static_cast<size_t>(req.iowidth) * static_cast<size_t>(req.ioheight), 0);
    player.alphaBuffer = workAlpha;
  }
  // The layer's own plane comes back whether the rendering returns or raises.
  struct RestoreAlpha {
    TGIS_LayerPixel& layer;
    std::span<uint8_t> plane;
    ~RestoreAlpha() { layer.alphaBuffer = plane; }
  } restore{player, targetAlpha};
  player.StartAreaRead(req.in_img_rect);
  player.RenderToBitmap(req.ur_up_extent, work);
  player.alphaBuffer = targetAlpha;
  BuildCutMask(_extent, _width, _height);
  const int32_t top = req.ioheight - 1;
  const auto planeSize = static_cast<int64_t>(_width) * _height;
  const bool withAlpha =
      !targetAlpha.empty() && static_cast<int64_t>(targetAlpha.size()) >= planeSize;
  WalkMesh(_width, _height, [&](int32_t _nk, int32_t _ni, const TGIS_Point&, const Samples& _s) {
    const int32_t line = _height - 1 - _ni;
    if (withAlpha)
      targetAlpha[static_cast<size_t>(line) * static_cast<size_t>(_width) +
                  static_cast<size_t>(_nk)] =
          workAlpha[static_cast<size_t>(top - _s.y0) * static_cast<size_t>(req.iowidth) +
                    static_cast<size_t>(_s.x0)];
    const uint8_t* r0 = work.Row(top - _s.y0);
    const uint8_t* r1 = work.Row(top - _s.y1);
    uint8_t* out = _bitmap.Row(line) + 3 * _nk;
    for (int ch = 0; ch < 3; ++ch)
      out[ch] = ToByte(r0[3 * _s.x0 + ch] * _s.w00 + r0[3 * _s.x1 + ch] * _s.w01 +
                       r1[3 * _s.x0 + ch] * _s.w10 + r1[3 * _s.x1 + ch] * _s.w11);
  });
  cutMask.reset();
}

bool T_TransClass::FillRGB(TGIS_PixelBuffer& _band, const TGIS_Extent& _extent, int32_t _width,
                           int32_t _height, bool _areaRequested) {
  ClearColours(_band);
  _width = std::min(_width, _band.Width());
  _height = std::min(_height, _band.Height());
  PrepareRequest(_extent, _width, _height);
  if (req.iowidth <= 0 || req.ioheight <= 0) return true;
  TGIS_PixelBuffer work(req.iowidth, req.ioheight);
  if (!_areaRequested) player.StartAreaRead(req.in_img_rect);
  const bool ready = player.ReadBandWhenReady(work, req.in_img_rect, req.ioheight, req.iowidth);
  if (internalTransparentColor.Reserved == 255)
    for (int32_t y = 0; y < req.ioheight; ++y) {
      uint8_t* p = work.Row(y);
      for (int32_t x = 0; x < req.iowidth; ++x, p += 3)
        if (player.IsTransparent({p[0], p[1], p[2]})) p[0] = p[1] = p[2] = 0;
    }
  BuildCutMask(_extent, _width, _height);
  const int32_t top = req.ioheight - 1;
  // A grid's no-data cells come as black, its transparent colour: blended with the cells beside
  // them they would darken the grid's border into a fringe that no longer counts as no-data.
  const bool grid = player.IsGridImage();
  WalkMesh(_width, _height, [&](int32_t _nk, int32_t _ni, const TGIS_Point&, const Samples& _s) {
    const uint8_t* r0 = work.Row(top - _s.y0);
    const uint8_t* r1 = work.Row(top - _s.y1);
    uint8_t* out = _band.Row(_height - 1 - _ni) + 3 * _nk;
    if (grid) {
      const uint8_t* samples[4] = {r0 + 3 * _s.x0, r0 + 3 * _s.x1, r1 + 3 * _s.x0, r1 + 3 * _s.x1};
      for (int ch = 0; ch < 3; ++ch) {
        std::array<double, 4> v{};
        for (int j = 0; j < 4; ++j)
          v[j] = IsBlack(samples[j]) ? raster::kWarpNoData : samples[j][ch];
        double value = 0;
        if (!raster::BlendGridSamples(v, _s, value)) return;  // mostly no-data: stays black
        out[ch] = ToByte(value);
      }
      return;
    }
    for (int ch = 0; ch < 3; ++ch)
      out[ch] = ToByte(r0[3 * _s.x0 + ch] * _s.w00 + r0[3 * _s.x1 + ch] * _s.w01 +
                       r1[3 * _s.x0 + ch] * _s.w10 + r1[3 * _s.x1 + ch] * _s.w11);
  });
  cutMask.reset();
  if (player.ExtraFill()) FillEdges(_band);
  return ready;
}

bool T_TransClass::FillRGBAlpha(TGIS_PixelBuffer& _band, const TGIS_Extent& _extent, int32_t _width,
                                int32_t _height, bool _areaRequested) {
  if (_band.HasAlpha())
    for (int32_t y = 0; y < _band.Height(); ++y)
      std::memset(_band.AlphaRow(y), 0, static_cast<size_t>(_band.Width()));
  _width = std::min(_width, _band.Width());
  _height = std::min(_height, _band.Height());
  PrepareRequest(_extent, _width, _height);
  if (req.iowidth <= 0 || req.ioheight <= 0) return true;
  TGIS_PixelBuffer work(req.iowidth, req.ioheight, true);
  if (!_areaRequested) player.StartAreaRead(req.in_img_rect);
  const bool ready = player.ReadBandWhenReady(work, req.in_img_rect, req.ioheight, req.iowidth);
  BuildCutMask(_extent, _width, _height);
  const int32_t top = req.ioheight - 1;
  WalkMesh(_width, _height, [&](int32_t _nk, int32_t _ni, const TGIS_Point&, const Samples& _s) {
    const int32_t line = _height - 1 - _ni;
    if (_band.HasAlpha()) {
      const uint8_t* a0 = work.AlphaRow(top - _s.y0);
      const uint8_t* a1 = work.AlphaRow(top - _s.y1);
      _band.AlphaRow(line)[_nk] =
          ToByte(a0[_s.x0] * _s.w00 + a0[_s.x1] * _s.w01 + a1[_s.x0] * _s.w10 + a1[_s.x1] * _s.w11);
    }
    const uint8_t* r0 = work.Row(top - _s.y0);
    const uint8_t* r1 = work.Row(top - _s.y1);
    uint8_t* out = _band.Row(line) + 3 * _nk;
    for (int ch = 0; ch < 3; ++ch)
      out[ch] = ToByte(r0[3 * _s.x0 + ch] * _s.w00 + r0[3 * _s.x1 + ch] * _s.w01 +
                       r1[3 * _s.x0 + ch] * _s.w10 + r1[3 * _s.x1 + ch] * _s.w11);
  });
  cutMask.reset();
  return ready;
}
