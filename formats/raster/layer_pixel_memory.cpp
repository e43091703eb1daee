// Empty in-memory pictures and grids: their size, georeference and line reader.

#include <cmath>
#include <limits>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_render_plan.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

// Creates rasters held wholly in memory: a 24-bit picture, or a grid of floats whose cells all
// start as no-data. Build can derive the height from the extent, while InitializeGrid takes both
// sides and the value range from its caller. Both return quietly on an unusable extent or width,
// and both call CheckInMemorySize before they allocate or change a field, so a refused size leaves
// the layer as it was. Filling one of impGrid and impBmp releases the other.
constexpr float kNoData = -99999.0f;

// A grid row costs its values and the row's own bookkeeping.
constexpr int64_t kGridRowOverhead = static_cast<int64_t>(sizeof(TGIS_SingleArray));

}  // namespace

void TGIS_LayerPixel::CheckInMemorySize(int64_t _width, int64_t _height, bool _grid) const {
  const int64_t side = std::numeric_limits<int32_t>::max();
  bool fits = _width > 0 && _height > 0 && _width <= side && _height <= side;
  if (fits) {
    // Both factors are below 2^31 and the row below 2^34, so the products are checked by
    // division before they are formed.
    const int64_t row = _grid ? _width * static_cast<int64_t>(sizeof(float)) + kGridRowOverhead
                              : TGIS_PixelBuffer::RowStride(static_cast<int32_t>(_width));
    // The rounded-down quotient gives the same answer as the product would: with a limit of 100
    // bytes and 7 rows it is 14, so rows of 14 bytes pass (98) and rows of 15 fail (105).
    fits = row <= kMaxInMemoryRasterBytes / _height;
  }
  if (!fits) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_IMAGETOBIG), Path(), 0);
}

void TGIS_LayerPixel::Build(const std::string& /*_path*/, const TGIS_Extent& _extent,
                            uint32_t _width, uint32_t _height, bool _grid, int32_t /*_subformat*/) {
  if (_width == 0 || !raster::IsProperExtent(_extent)) return;
  const double sx = (_extent.XMax - _extent.XMin) / _width;
  int64_t height = _height;
  if (_height == 0) {
    // Square cells; a very flat extent still gets one row.
    const double rows = std::nearbyint((_extent.YMax - _extent.YMin) / sx);
    // Written as a negation so that NaN is refused too, and placed before the cast, which is
    // undefined for a double out of the integer's range.
    if (!(rows < static_cast<double>(std::numeric_limits<int32_t>::max())))
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_IMAGETOBIG), Path(), 0);
    height = std::max<int64_t>(static_cast<int64_t>(rows), 1);
  }
  CheckInMemorySize(_width, height, _grid);
  const auto w = static_cast<int32_t>(_width);
  const auto h = static_cast<int32_t>(height);

  if (_grid) {
    TGIS_GridArray cells(static_cast<size_t>(h), TGIS_SingleArray(static_cast<size_t>(w), kNoData));
    impGrid = std::move(cells);
    impBmp.reset();
    FIsNativeGridImage = true;
    FIsGridImage = true;
    FNoDataValue = kNoData;
    redTransp[0] = greenTransp[0] = blueTransp[0] = 1;
  } else {
    impBmp = std::make_unique<TGIS_PixelBuffer>(w, h);
    impGrid.clear();
  }
  scaleX = sx;
  // Negative, as rows run downwards from YMax. It is taken from the rounded row count, so it can
  // differ from sx: an extent of 200 by 51 at width 100 has sx = 2, but 25.5 rows round to 26 and
  // scaleY is -51 / 26.
  scaleY = (_extent.YMin - _extent.YMax) / h;

  FExtent = _extent;
  FProjectedExtent = _extent;
  baseProjectedExtent = _extent;
  FBitWidth = FCellWidth = baseCellWidth = w;
  intLineWidth = 3 * w;
  realBitCount = 24;
  FBitHeight = FCellHeight = baseCellHeight = h;
  realLineWidth = static_cast<int32_t>(TGIS_PixelBuffer::RowStride(w));
  getLineFunc = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
    return ReadLine(_b, _l, _s, _n);
  };
}

void TGIS_LayerPixel::InitializeGrid(int32_t _bitWidth, int32_t _bitHeight, float _minZ,
                                     float _maxZ, float _noDataValue, const TGIS_Extent& _extent) {
  if (!raster::IsProperExtent(_extent) || _bitWidth <= 0 || _bitHeight <= 0) return;
  CheckInMemorySize(_bitWidth, _bitHeight, true);
  TGIS_GridArray cells(static_cast<size_t>(_bitHeight),
                       TGIS_SingleArray(static_cast<size_t>(_bitWidth), _noDataValue));
  impGrid = std::move(cells);
  impBmp.reset();
  FNoDataValue = _noDataValue;
  FMinZ = _minZ;
  FMaxZ = _maxZ;
  redTransp[0] = greenTransp[0] = blueTransp[0] = 1;

  FBitWidth = FCellWidth = _bitWidth;
  intLineWidth = 3 * _bitWidth;
  FBitHeight = FCellHeight = _bitHeight;
  SetExtent(_extent);
  // The parameters carry the no-data value as well and must agree with FNoDataValue.
  GetParams().Pixel().SetGridNoValue(FNoDataValue);
  FIsGridImage = true;
  FIsNativeGridImage = true;
}
