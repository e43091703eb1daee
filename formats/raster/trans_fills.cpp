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

template <typename Fill>
void T_TransClass::ForEachPiece(const TGIS_Extent& _extent, int32_t _width, int32_t _height,
                                const TGIS_Point* _gridReach, Fill&& _fill) {
  PrepareRequest(_extent, _width, _height, _gridReach);
  for (int32_t k = 0; k < PieceCount(); ++k) {
    if (k > 0) PreparePiece(k);
    if (req.iowidth > 0 && req.ioheight > 0) _fill();
  }
}

template <typename Pixel>
void T_TransClass::WalkMesh(int32_t _width, int32_t _height, Pixel&& _pixel) {
  for (int32_t i = 0; i <= req.prows_max; ++i)
    for (int32_t k = 0; k <= req.pcols_max; ++k) WalkCell(CellCorners(i, k), 0, _width, _height, _pixel);
}

template <typename Pixel>
void T_TransClass::Sample(int32_t _nk, int32_t _ni, const TGIS_Point& _source, Pixel& _pixel) {
  const int32_t sx = RoundEven(_source.X);
  const int32_t sy = RoundEven(_source.Y);
  if (sx < 0 || sx >= req.iowidth || sy < 0 || sy >= req.ioheight) return;
  if (cutMask && cutMask->Cell(_nk, _ni) != 0) return;
  const TGIS_Point at = AtSamples(_source);
  _pixel(_nk, _ni, at,
         Bilinear(at, std::clamp(RoundEven(at.X), 0, req.iowidth - 1),
                  std::clamp(RoundEven(at.Y), 0, req.ioheight - 1), req.iowidth, req.ioheight));
}

template <typename Pixel>
void T_TransClass::WalkCell(const Corners& _corners, int _depth, int32_t _width, int32_t _height,
                            Pixel& _pixel) {
  const CellUse use = PrepareCell(_corners);
  if (use == CellUse::Misses) return;
  if (use == CellUse::Unmapped || !CellFits(_corners)) {
    // The triangles do not follow the conversion over this cell (a projection that bends over
    // it, a pole, a fold): its quarters are walked, each with triangles of its own, and where
    // even they stray, each pixel is placed by the conversion itself.
    if (_depth < kMaxCellSplits) {
      for (const Corners& part : SplitCorners(_corners))
        WalkCell(part, _depth + 1, _width, _height, _pixel);
    } else {
      WalkCellExactly(_corners, _width, _height, _pixel);
    }
    return;
  }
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
      if (CellToSource(LocalPoint(nk, ni), s)) Sample(nk, ni, s, _pixel);
    }
  }
}

template <typename Pixel>
void T_TransClass::WalkCellExactly(const Corners& _corners, int32_t _width, int32_t _height,
                                   Pixel& _pixel) {
  const double x0 = _corners[0].X, x1 = _corners[2].X, y0 = _corners[0].Y, y1 = _corners[2].Y;
  const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  // The mapped bounds from the corners and the middles of the sides, a pixel wider each way.
  TGIS_Extent b = GisMakeEmptyExtent();
  for (const TGIS_Point& p : {TGIS_Point{x0, y0}, TGIS_Point{x0, y1}, TGIS_Point{x1, y1},
                              TGIS_Point{x1, y0}, TGIS_Point{xm, y0}, TGIS_Point{xm, y1},
                              TGIS_Point{x0, ym}, TGIS_Point{x1, ym}}) {
    const TGIS_Point q = ProjectPoint(p);
    if (RangeError) return;
    b = GisExtentUnion(b, {q.X, q.Y, q.X, q.Y});
  }
  const TGIS_Extent& r = req.r_p_extent;
  const auto first = [](double _v) { return std::floor(_v - 0.5) - 1; };
  const auto last = [](double _v) { return std::ceil(_v - 0.5) + 1; };
  const double k0 = std::max(0.0, first((b.XMin - r.XMin) / req.pw));
  const double k1 = std::min(_width - 1.0, last((b.XMax - r.XMin) / req.pw));
  const double i0 = std::max(0.0, first((b.YMin - r.YMin) / req.ph));
  const double i1 = std::min(_height - 1.0, last((b.YMax - r.YMin) / req.ph));
  if (!(k0 <= k1) || !(i0 <= i1) || (k1 - k0 + 1) * (i1 - i0 + 1) > kMostExactPixels) return;
  const TGIS_Extent& ur = req.ur_up_extent;
  for (auto ni = static_cast<int32_t>(i0); ni <= i1; ++ni)
    for (auto nk = static_cast<int32_t>(k0); nk <= k1; ++nk) {
      const TGIS_Point p = SourcePlane({r.XMin + (nk + 0.5) * req.pw, r.YMin + (ni + 0.5) * req.ph});
      if (!(p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1)) continue;
      Sample(nk, ni, {(p.X - ur.XMin) / req.w - 0.5, (p.Y - ur.YMin) / req.h - 0.5}, _pixel);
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
  BuildCutMask(_extent, _width, _height);
  const foundation::ByteGrid* mask = cutMask.get();
  bool written = false;
  const auto put = [&](int32_t _nk, int32_t _ni, double _value) {
    _grid[static_cast<size_t>(_height - 1 - _ni)][static_cast<size_t>(_nk)] =
        static_cast<float>(_value);
    written = true;
  };
  // Next to a pixel's edge the mesh may put a centre over the wrong pixel, which decides
  // whether the cell has a value at all: there the place comes from the conversion.
  const auto nearEdge = [](double _v) {
    const double f = _v + 0.5 - std::floor(_v + 0.5);
    return f < 2 * kCellFit || f > 1 - 2 * kCellFit;
  };
  ForEachPiece(_extent, _width, _height, &reach, [&] {
    // Cells the source leaves unwritten count as no data rather than as a value of 0.
    TGIS_GridArray work(static_cast<size_t>(req.ioheight),
                        TGIS_SingleArray(static_cast<size_t>(req.iowidth),
                                         static_cast<float>(raster::kWarpNoData)));
    player.StartAreaRead(req.in_img_rect);
    if (!player.RenderToGrid(req.ur_up_extent, work)) return;
    PlaceRenderedSamples();
    // Work pixels per source pixel: 1 unless the source area held more pixels than memory
    // allows, when the filter spans fewer (coarser) work pixels for the same footprint.
    const TGIS_Extent source = player.Extent();
    const double fineX = (source.XMax - source.XMin) / player.baseCellWidth / req.w;
    const double fineY = (source.YMax - source.YMin) / player.baseCellHeight / req.h;
    // Every cell, reduced or not, takes the filter over the pixels with data (bilinear where
    // the window is not reduced): a pixel without data beside the cell's own hands its weight
    // to the others, and the cell has no value only when its own pixel has none.
    raster::ReductionKernel kernel(scales.X / fineX, scales.Y / fineY,
                                   player.baseCellWidth == 1 || player.baseCellHeight == 1);
    // The cell's centre in work pixels through the conversion itself, rather than the mesh;
    // whether it lies in the part of the source this piece meshes.
    const TGIS_Extent& area = req.ur_up_extent;
    const TGIS_Extent& mesh = req.mesh;
    const auto convert = [&](int32_t _nk, int32_t _ni, TGIS_Point& _at) {
      const TGIS_Point p = SourcePlane({req.r_p_extent.XMin + (_nk + 0.5) * req.pw,
                                        req.r_p_extent.YMin + (_ni + 0.5) * req.ph});
      const TGIS_Point exact{(p.X - area.XMin) / req.w - 0.5, (p.Y - area.YMin) / req.h - 0.5};
      if (!std::isfinite(exact.X) || !std::isfinite(exact.Y)) return false;
      _at = AtSamples(exact);
      return p.X >= mesh.XMin && p.X <= mesh.XMax && p.Y >= mesh.YMin && p.Y <= mesh.YMax;
    };
    foundation::ByteGrid reached(_width, _height, 0);
    WalkMesh(_width, _height,
             [&](int32_t _nk, int32_t _ni, const TGIS_Point& _at, const Samples&) {
               reached.SetCell(_nk, _ni, 1);
               TGIS_Point at = _at;
               if (nearEdge(at.X) || nearEdge(at.Y)) convert(_nk, _ni, at);
               double value = 0;
               if (kernel.Value(work, at, value)) put(_nk, _ni, value);
             });
    // The mesh's straight sides stray from the source area's outline by as much: a centre just
    // inside it may fall outside every triangle. Each cell the walk left beside one it reached
    // is placed by the conversion, when its place lies in this piece (another piece fills its
    // own, from a work raster that holds the pixels about it).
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
        TGIS_Point at;
        double value = 0;
        if (convert(nk, ni, at) && kernel.Value(work, at, value)) put(nk, ni, value);
      }
  });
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
  BuildCutMask(_extent, _width, _height);
  const std::span<uint8_t> targetAlpha = player.alphaBuffer;
  const auto planeSize = static_cast<int64_t>(_width) * _height;
  const bool withAlpha =
      !targetAlpha.empty() && static_cast<int64_t>(targetAlpha.size()) >= planeSize;
  // The layer's own plane comes back whether the rendering returns or raises.
  struct RestoreAlpha {
    TGIS_LayerPixel& layer;
    std::span<uint8_t> plane;
    ~RestoreAlpha() { layer.alphaBuffer = plane; }
  } restore{player, targetAlpha};
  ForEachPiece(_extent, _width, _height, nullptr, [&] {
    TGIS_PixelBuffer work(req.iowidth, req.ioheight);
    std::vector<uint8_t> workAlpha;
    if (!targetAlpha.empty()) {
      workAlpha.assign(static_cast<size_t>(req.iowidth) * static_cast<size_t>(req.ioheight), 0);
      player.alphaBuffer = workAlpha;
    }
    player.StartAreaRead(req.in_img_rect);
    player.RenderToBitmap(req.ur_up_extent, work);
    player.alphaBuffer = targetAlpha;
    PlaceRenderedSamples();
    const int32_t top = req.ioheight - 1;
    WalkMesh(_width, _height,
             [&](int32_t _nk, int32_t _ni, const TGIS_Point&, const Samples& _s) {
               const int32_t line = _height - 1 - _ni;
               if (withAlpha)
                 targetAlpha[static_cast<size_t>(line) * static_cast<size_t>(_width) +
                             static_cast<size_t>(_nk)] =
                     workAlpha[static_cast<size_t>(top - _s.y0) *
                                   static_cast<size_t>(req.iowidth) +
                               static_cast<size_t>(_s.x0)];
               const uint8_t* r0 = work.Row(top - _s.y0);
               const uint8_t* r1 = work.Row(top - _s.y1);
               uint8_t* out = _bitmap.Row(line) + 3 * _nk;
               for (int ch = 0; ch < 3; ++ch)
                 out[ch] = ToByte(r0[3 * _s.x0 + ch] * _s.w00 + r0[3 * _s.x1 + ch] * _s.w01 +
                                  r1[3 * _s.x0 + ch] * _s.w10 + r1[3 * _s.x1 + ch] * _s.w11);
             });
  });
  cutMask.reset();
}

bool T_TransClass::FillRGB(TGIS_PixelBuffer& _band, const TGIS_Extent& _extent, int32_t _width,
                           int32_t _height, bool _areaRequested) {
  ClearColours(_band);
  _width = std::min(_width, _band.Width());
  _height = std::min(_height, _band.Height());
  BuildCutMask(_extent, _width, _height);
  // A grid's no-data cells come as black, its transparent colour: blended with the cells beside
  // them they would darken the grid's border into a fringe that no longer counts as no-data.
  const bool grid = player.IsGridImage();
  bool ready = true;
  bool first = true;
  ForEachPiece(_extent, _width, _height, nullptr, [&] {
    TGIS_PixelBuffer work(req.iowidth, req.ioheight);
    // The first piece's source is announced by the band's first pass alone; a further piece's
    // on every pass.
    if (!_areaRequested || !first) player.StartAreaRead(req.in_img_rect);
    first = false;
    ready = player.ReadBandWhenReady(work, req.in_img_rect, req.ioheight, req.iowidth) && ready;
    PlaceBandSamples();
    if (internalTransparentColor.Reserved == 255)
      for (int32_t y = 0; y < req.ioheight; ++y) {
        uint8_t* p = work.Row(y);
        for (int32_t x = 0; x < req.iowidth; ++x, p += 3)
          if (player.IsTransparent({p[0], p[1], p[2]})) p[0] = p[1] = p[2] = 0;
      }
    const int32_t top = req.ioheight - 1;
    WalkMesh(_width, _height,
             [&](int32_t _nk, int32_t _ni, const TGIS_Point&, const Samples& _s) {
               const uint8_t* r0 = work.Row(top - _s.y0);
               const uint8_t* r1 = work.Row(top - _s.y1);
               uint8_t* out = _band.Row(_height - 1 - _ni) + 3 * _nk;
               if (grid) {
                 const uint8_t* samples[4] = {r0 + 3 * _s.x0, r0 + 3 * _s.x1, r1 + 3 * _s.x0,
                                              r1 + 3 * _s.x1};
                 for (int ch = 0; ch < 3; ++ch) {
                   std::array<double, 4> v{};
                   for (int j = 0; j < 4; ++j)
                     v[j] = IsBlack(samples[j]) ? raster::kWarpNoData : samples[j][ch];
                   double value = 0;
                   // Mostly no-data: the pixel stays black.
                   if (!raster::BlendGridSamples(v, _s, value)) return;
                   out[ch] = ToByte(value);
                 }
                 return;
               }
               for (int ch = 0; ch < 3; ++ch)
                 out[ch] = ToByte(r0[3 * _s.x0 + ch] * _s.w00 + r0[3 * _s.x1 + ch] * _s.w01 +
                                  r1[3 * _s.x0 + ch] * _s.w10 + r1[3 * _s.x1 + ch] * _s.w11);
             });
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
  BuildCutMask(_extent, _width, _height);
  bool ready = true;
  bool first = true;
  ForEachPiece(_extent, _width, _height, nullptr, [&] {
    TGIS_PixelBuffer work(req.iowidth, req.ioheight, true);
    if (!_areaRequested || !first) player.StartAreaRead(req.in_img_rect);
    first = false;
    ready = player.ReadBandWhenReady(work, req.in_img_rect, req.ioheight, req.iowidth) && ready;
    PlaceBandSamples();
    const int32_t top = req.ioheight - 1;
    WalkMesh(_width, _height,
             [&](int32_t _nk, int32_t _ni, const TGIS_Point&, const Samples& _s) {
               const int32_t line = _height - 1 - _ni;
               if (_band.HasAlpha()) {
                 const uint8_t* a0 = work.AlphaRow(top - _s.y0);
                 const uint8_t* a1 = work.AlphaRow(top - _s.y1);
                 _band.AlphaRow(line)[_nk] = ToByte(a0[_s.x0] * _s.w00 + a0[_s.x1] * _s.w01 +
                                                    a1[_s.x0] * _s.w10 + a1[_s.x1] * _s.w11);
               }
               const uint8_t* r0 = work.Row(top - _s.y0);
               const uint8_t* r1 = work.Row(top - _s.y1);
               uint8_t* out = _band.Row(line) + 3 * _nk;
               for (int ch = 0; ch < 3; ++ch)
                 out[ch] = ToByte(r0[3 * _s.x0 + ch] * _s.w00 + r0[3 * _s.x1 + ch] * _s.w01 +
                                  r1[3 * _s.x0 + ch] * _s.w10 + r1[3 * _s.x1 + ch] * _s.w11);
             });
  });
  cutMask.reset();
  return ready;
}
