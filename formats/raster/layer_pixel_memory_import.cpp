// Copying another pixel layer, rendered over an extent, into this layer as an in-memory
// picture or grid together with its display settings; and the same the other way round.

#include <algorithm>
#include <cmath>

#include "crs/coordinate_system.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"

namespace {

// Fills this layer by rendering another one into it. ImportLayer settles the size, decides between
// grid and picture, allocates and prefills the raster, lets the source render into it, and then
// takes over the source's parameters, coordinate system, histogram and colour tables. A null
// source, the layer itself, an unusable extent or a zero size ends the import before anything
// changes, and so does the exception for a raster that is too big. ExportLayer is the same import
// with the roles swapped.
constexpr float kNoData = -99999.0f;

// A side of the imported raster: rounded, 0 when it is not a usable count (the import then
// does nothing); counts too large for memory are left to the size check.
int64_t Side(double _value) {
  const double r = std::nearbyint(std::fabs(_value));
  // The negated test turns NaN into 0 as well. The absolute value above is needed because scaleY
  // is negative: a height of 50 at scaleY -2 gives -25, hence 25 rows.
  if (!(r >= 1)) return 0;
  return r < 9.0e15 ? static_cast<int64_t>(r) : INT64_MAX;
}

// Points the source's alpha plane at ours for one rendering and gives it back its own after,
// also when an exception passes.
class AlphaTarget {
 public:
  // The source's own span is saved before the slot is repointed. Spans own nothing, so the plane
  // must neither be resized nor freed while this object lives.
  AlphaTarget(std::span<uint8_t>& _slot, std::span<uint8_t> _plane) : slot(_slot), saved(_slot) {
    slot = _plane;
  }
  ~AlphaTarget() { slot = saved; }
  AlphaTarget(const AlphaTarget&) = delete;
  AlphaTarget& operator=(const AlphaTarget&) = delete;

 private:
  std::span<uint8_t>& slot;
  std::span<uint8_t> saved;
};

}  // namespace

void TGIS_LayerPixel::ImportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent) {
  ImportLayer(_layer, _extent, 0, 0);
}

void TGIS_LayerPixel::ImportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent,
                                  uint32_t _width, uint32_t _height) {
  if (!_layer || _layer == this || !raster::IsProperExtent(_extent)) return;
  TGIS_LayerPixel& s = *_layer;
  const double dx = _extent.XMax - _extent.XMin;
  const double dy = _extent.YMax - _extent.YMin;
  // A missing side follows the extent's proportions: 200 by 50 units at _width 100 gives 100 * 50
  // / 200 = 25 rows. With both sides missing, the source's cell size decides.
  const int64_t w = _width != 0    ? _width
                    : _height != 0 ? Side(_height * dx / dy)
                                   : Side(dx / s.scaleX);
  const int64_t h = _height != 0  ? _height
                    : _width != 0 ? Side(_width * dy / dx)
                                  : Side(dy / s.scaleY);
  if (w == 0 || h == 0) return;
  const bool asGrid =
      s.FIsNativeGridImage || (s.FIsGridImage && (s.FBandsCount > 3 || s.is48BitsPerPixel));
  CheckInMemorySize(w, h, asGrid);
  const auto width = static_cast<int32_t>(w);
  const auto height = static_cast<int32_t>(h);

  internalTransparentColor = s.internalTransparentColor;
  if (internalTransparentColor.Reserved != 255) internalTransparentColor = {0, 0, 0, 255};

  if (asGrid) {
    FNoDataValue = kNoData;
    redTransp[0] = greenTransp[0] = blueTransp[0] = 1;
    impGrid.assign(static_cast<size_t>(height),
                   TGIS_SingleArray(static_cast<size_t>(width), kNoData));
    impBmp.reset();
    s.Alive();
    s.GetGrid(_extent, impGrid);
    FIsNativeGridImage = true;
  } else {
    impBmp = std::make_unique<TGIS_PixelBuffer>(width, height);
    impGrid.clear();
    const TGIS_PixelBGR fill{internalTransparentColor.Blue, internalTransparentColor.Green,
                             internalTransparentColor.Red};
    // Pixels that the rendering does not reach keep this fill, the layer's transparent colour.
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = impBmp->Row(y);
      for (int32_t x = 0; x < width; ++x) {
        row[3 * x] = fill.B;
        row[3 * x + 1] = fill.G;
        row[3 * x + 2] = fill.R;
      }
    }
    s.Alive();
    if (s.isPartialTransparent || s.defaultPartialTransparent) {
      isPartialTransparent = s.isPartialTransparent;
      defaultPartialTransparent = s.defaultPartialTransparent;
      // The plane starts fully transparent, so pixels the source leaves unwritten do not show.
      impAlpha.assign(static_cast<size_t>(w * h), 0);
      const AlphaTarget alpha(s.alphaBuffer, impAlpha);
      s.GetBitmapInternal(_extent, *impBmp);
    } else {
      s.GetBitmapInternal(_extent, *impBmp);
    }
  }

  FBitWidth = FCellWidth = width;
  intLineWidth = 3 * width;
  FBitHeight = FCellHeight = height;
  SetExtent(_extent);

  GetParams().Assign(&s.GetParams());
  // This must follow Assign, which brings in the source's parameters; the no-data value has to be
  // the one this layer's raster uses.
  GetParams().Pixel().SetGridNoValue(FNoDataValue);

  FIsGridImage = s.FIsGridImage;
  FMinZ = s.FMinZ;
  FMaxZ = s.FMaxZ;
  FBandsCount = s.FBandsCount;
  bandsIdxReMapArray =
      s.FBandsCount <= 4 ? s.bandsIdxReMapArray : std::array<int32_t, 4>{0, 1, 2, 3};
  FGridBand = s.FGridBand;

  infoHeader = s.infoHeader;
  infoHeader.Planes = 1;
  // The copied header may describe another depth, but the raster here is stored with 24 bits
  // whatever the source had; realBitCount is set to match below.
  infoHeader.BitCount = 24;
  for (size_t i = 0; i < bitPalette.size(); ++i) {
    bitPalette[i].Red = s.bitPalette[i].Red;
    bitPalette[i].Green = s.bitPalette[i].Green;
    bitPalette[i].Blue = s.bitPalette[i].Blue;
  }
  makeSomeCorrection = s.makeSomeCorrection;
  isFromNet = s.isFromNet;

  if (TGIS_Viewer* viewer = s.Viewer()) {
    SetCS(viewer->CS());
    // A source shown in a viewer is taken over in the viewer's system. _extent is in the source's
    // own system, so it is converted when the two codes differ.
    if (viewer->CS()->EPSG() != s.CS()->EPSG()) {
      FExtent = viewer->CS()->ExtentFromCS(s.CS(), _extent);
      FProjectedExtent = Extent();
    }
  } else {
    SetCS(s.CS());
  }

  isHistogram = false;
  if (s.specialImport) {
    isBasicHistogram = false;
  } else {
    isBasicHistogram = s.isBasicHistogram;
    // A source without a basic histogram has to compute one first, or the four arrays copied below
    // would not be filled.
    if (!s.isBasicHistogram) s.PrepareHistogram();
    hisRed = s.hisRed;
    hisGreen = s.hisGreen;
    hisBlue = s.hisBlue;
    hisGray = s.hisGray;
  }

  isInverted = s.isInverted;
  makeTransparent = true;
  isShadow = s.isShadow;
  realBitCount = 24;
  redTransp = s.redTransp;
  greenTransp = s.greenTransp;
  blueTransp = s.blueTransp;
  corRGB = s.corRGB;
}

void TGIS_LayerPixel::ExportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent) {
  ExportLayer(_layer, _extent, 0, 0);
}

void TGIS_LayerPixel::ExportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent,
                                  uint32_t _width, uint32_t _height) {
  // The target does the work and is the layer that changes; exporting a layer to itself is turned
  // away by ImportLayer.
  if (_layer) _layer->ImportLayer(this, _extent, _width, _height);
}
