#include <cmath>
#include <cstdio>

#include "formats/raster/layer_pixel.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"

void TGIS_LayerPixel::SetUp() {
  TGIS_LayerAbstract::SetUp();
  if (FCellWidth == 0) FCellWidth = FBitWidth;
  if (FCellHeight == 0) FCellHeight = FBitHeight;
  if (!FIsGridImage && GetParams().Pixel().GridBand() > 0) FIsGridImage = true;
  PrepareLineReader();
  if (FPagesCount == 0) {
    FPagesCount = 1;
    FCurrentPage = 1;
  }
  if (FBandsCount == 0) FBandsCount = isGrayScaleImage || FIsNativeGridImage ? 1 : 3;
  if (FPixelFileInfo->BitsPerPixel == 0) {
    if (FBandsCount == 1) {
      FPixelFileInfo->BitsPerPixel = 8;
      if (!FIsGridImage) isGrayScaleImage = true;
    } else {
      FPixelFileInfo->BitsPerPixel = realBitCount;
    }
    FPixelFileInfo->BandsNumber = FBandsCount;
    FPixelFileInfo->GridImage = FIsGridImage;
    FPixelFileInfo->GrayScaleImage = isGrayScaleImage;
  }
  baseCellWidth = FCellWidth;
  baseCellHeight = FCellHeight;

  // Without a georeference the picture lies in pixel units, the centre of its upper-left pixel
  // at (0, 0) and its rows going down.
  TGIS_Extent e = FExtent;
  if (scaleX == 0 || scaleY == 0) {
    scaleX = 1;
    scaleY = -1;
    e = {0, 0, 0, 0};
  }
  // A world file leaves the centre of the upper-left pixel as a point: widen it to the picture.
  if (GisIsDegenerateExtent(FExtent)) {
    const auto widen = [this](TGIS_Extent _e) {
      _e.XMin -= scaleX / 2;
      _e.YMax -= scaleY / 2;
      _e.XMax = _e.XMin + FCellWidth * scaleX;
      _e.YMin = _e.YMax + FCellHeight * scaleY;
      return _e;
    };
    e = widen(e);
    // Scales so large that the picture leaves the range of numbers: pixel units, as for a world
    // file that cannot be read.
    if (!std::isfinite(e.XMin) || !std::isfinite(e.YMin) || !std::isfinite(e.XMax) ||
        !std::isfinite(e.YMax)) {
      scaleX = 1;
      scaleY = -1;
      scaleXFactor = 1;
      scaleYFactor = 1;
      baseRotation = false;
      SetRotationCentre(0, 0);
      e = widen({0, 0, 0, 0});
    }
    SetExtent(e);
  }

  if (realBitCount != 24) AvoidBlackInPalette();
  // Only the layer in use keeps its file and decoder memory.
  if (FViewer)
    for (TGIS_LayerAbstract* layer : FViewer->Items())
      if (layer != this && dynamic_cast<TGIS_LayerPixel*>(layer)) layer->Dormant();
  PrepareBands();

  if (FIsGridImage) SetIsGridImage(true);
  if (FFileInfo.empty()) {
    char text[96];
    std::snprintf(text, sizeof text, "%s\r\n%d x %d",
                  FIsGridImage ? "Generic Pixel-Grid Layer" : "Generic Pixel Layer", FBitWidth,
                  FBitHeight);
    FFileInfo = text;
  }
}

void TGIS_LayerPixel::SetExtent(const TGIS_Extent& _value) {
  TGIS_LayerAbstract::SetExtent(_value);
  if (GisIsDegenerateExtent(_value) || FBitWidth == 0 || FBitHeight == 0) return;
  if (FCellWidth <= 1) {
    FCellWidth = FBitWidth;
    FCellHeight = FBitHeight;
  }
  // A layer of a viewer keeps its scales: they follow the viewer's system (RecalcProjectedExtent).
  if (FViewer) return;
  scaleX = (_value.XMax - _value.XMin) / FBitWidth;
  scaleY = -(_value.YMax - _value.YMin) / FBitHeight;
}
