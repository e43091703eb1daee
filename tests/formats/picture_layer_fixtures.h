#pragma once

#include <QImage>
#include <string>

#include "formats/raster/layer_jpg.h"
#include "formats/raster/layer_png.h"

namespace picture_test {

// The JPEG layer with its inside made visible to the tests.
class JpgProbe : public TGIS_LayerJPG {
 public:
  using TGIS_LayerJPG::extZoom;
  using TGIS_LayerJPG::getLineFunc;
};

// The PNG layer with its inside made visible to the tests.
class PngProbe : public TGIS_LayerPNG {
 public:
  using TGIS_LayerPNG::extZoom;
  using TGIS_LayerPNG::getLineFunc;
  using TGIS_LayerPNG::internalTransparentColor;
  using TGIS_LayerPNG::isPartialTransparent;
  using TGIS_LayerPNG::ReadAlphaLine;
  using TGIS_LayerPNG::ReadLine;
  using TGIS_LayerPNG::rowsNr;
};

// A smooth colour picture (gradients and a disc) of the size, as a QImage.
QImage SmoothPicture(int _width, int _height);
// Writes it as a JPEG of quality 95 without chroma subsampling (cjpeg); the path, or empty when
// cjpeg failed.
std::string WriteJpeg(const std::string& _path, int _width, int _height);
// Writes a world file: pixel size `_size`, centre of the upper-left pixel at (x, y).
void WriteWorld(const std::string& _path, double _size, double _x, double _y);

}  // namespace picture_test
