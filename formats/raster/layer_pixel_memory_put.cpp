// Pasting a grid or a bitmap into an in-memory raster: the pasted raster is presented as a
// temporary layer of its own over the given extent and rendered into this layer's raster.

#include <limits>

#include "crs/cs_factory.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

// A layer that lives for one paste: it is rendered from, never drawn. It holds its own copy of
// what is pasted, so the caller's grid or bitmap is never owned or changed by it.
class PasteSource final : public TGIS_LayerPixel {
 public:
  void Paint() override {}
  bool Draw() override { return false; }
};

// Whether the extents share an area (touching edges do not count).
bool OverlapWithArea(const TGIS_Extent& _a, const TGIS_Extent& _b) {
  return _b.XMin < _a.XMax && _a.XMin < _b.XMax && _b.YMin < _a.YMax && _a.YMin < _b.YMax;
}

constexpr float kValueLimit = 3.4e38f;

}  // namespace

bool TGIS_LayerPixel::PutGrid(const TGIS_Extent& _extent, const TGIS_GridArray& _grid) {
  if (impGrid.empty() || !raster::IsProperExtent(_extent) || !OverlapWithArea(_extent, FExtent) ||
      _grid.empty() || _grid[0].empty())
    return false;
  const size_t limit = std::numeric_limits<int32_t>::max();
  if (_grid.size() > limit || _grid[0].size() > limit) return false;
  const auto rows = static_cast<int32_t>(_grid.size());
  const auto cols = static_cast<int32_t>(_grid[0].size());

  PasteSource source;
  TGIS_LayerPixel& t = source;
  t.scaleX = (_extent.XMax - _extent.XMin) / cols;
  t.scaleY = (_extent.YMin - _extent.YMax) / rows;
  t.impGrid = _grid;
  t.FIsGridImage = true;
  t.SetExtent(_extent);
  t.FProjectedExtent = _extent;
  t.baseProjectedExtent = _extent;
  t.FBitWidth = t.FCellWidth = t.baseCellWidth = cols;
  t.intLineWidth = 3 * cols;
  t.realBitCount = 24;
  t.FBitHeight = t.FCellHeight = t.baseCellHeight = rows;
  t.realLineWidth = static_cast<int32_t>(TGIS_PixelBuffer::RowStride(cols));
  t.SetCS(TGIS_CSFactory::ByEPSG(CS()->EPSG()));
  t.SetViewer(FViewer);
  t.getLineFunc = [&t](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
    return t.ReadLine(_b, _l, _s, _n);
  };
  t.GetGrid(FExtent, impGrid);

  // The value range over the whole grid. A value at the limit of Single marks cells without
  // data; the no-data value held before the scan stays without data too, so cells that
  // already lacked data never enter the range.
  const float previousNoData = FNoDataValue;
  FMinZ = kValueLimit;
  FMaxZ = -kValueLimit;
  for (const TGIS_SingleArray& row : impGrid)
    for (const float v : row) {
      if (v == FNoDataValue || v == previousNoData) continue;
      if (v <= -kValueLimit || v >= kValueLimit) {
        FNoDataValue = v;
        GetParams().Pixel().SetGridNoValue(v);
        continue;
      }
      if (v < FMinZ) FMinZ = v;
      if (v > FMaxZ) FMaxZ = v;
    }
  return true;
}

bool TGIS_LayerPixel::PutBitmap(const TGIS_Extent& _extent, const TGIS_PixelBuffer& _bitmap) {
  if (!impBmp || !raster::IsProperExtent(_extent) || !OverlapWithArea(_extent, FExtent) ||
      _bitmap.Width() == 0 || _bitmap.Height() == 0)
    return false;

  PasteSource source;
  TGIS_LayerPixel& t = source;
  t.Build({}, _extent, static_cast<uint32_t>(_bitmap.Width()),
          static_cast<uint32_t>(_bitmap.Height()), false, 0);
  *t.impBmp = _bitmap;
  t.SetCS(TGIS_CSFactory::ByEPSG(CS()->EPSG()));
  t.SetViewer(FViewer);
  t.GetBitmap(FProjectedExtent, *impBmp);
  return true;
}
