#pragma once

#include <string>
#include <vector>

#include "formats/raster/layer_pixel.h"

namespace pixel_test {

// A format layer over ENVI raw pictures (a ".hdr" text beside the raw bands), the simplest
// picture a test can make with gdal_translate: it opens nothing but the header, describes the
// picture as a format layer does and leaves the rest to the pixel base. A header may carry a
// classification palette ("classes" and "class lookup").
class EnviLayer : public TGIS_LayerPixel {
 public:
  EnviLayer();

  void SetUp() override;
  void Paint() override {}
  void Draw() override {}

  // The side-file extensions tried in order, as a format layer passes them.
  std::vector<std::string> worldExtensions{".JGW", ".JFW", ".JPGW", ".PIW"};

  // Whether the source file is open (it is closed while the layer is dormant).
  bool HasSource() const { return fileStream != nullptr; }

  // Inside views for the tests.
  using TGIS_LayerPixel::baseProjectedExtent;
  using TGIS_LayerPixel::bitPalette;
  using TGIS_LayerPixel::colorsNo;
  using TGIS_LayerPixel::FBitHeight;
  using TGIS_LayerPixel::FBitWidth;
  using TGIS_LayerPixel::imageType;
  using TGIS_LayerPixel::isGrayScaleImage;
  using TGIS_LayerPixel::MakeGrayPalette;
  using TGIS_LayerPixel::ReadWorldFile;
  using TGIS_LayerPixel::realBitCount;
  using TGIS_LayerPixel::scaleXFactor;
  using TGIS_LayerPixel::scaleYFactor;
  using TGIS_LayerPixel::xRotDivSc;
  using TGIS_LayerPixel::yRotDivSc;
};

// Writes a grey ENVI picture of the given size by hand (header and zero bytes) and returns the
// raw file's path: for tests that need a picture but no external tool.
std::string WriteGreyEnvi(const std::string& _folder, const std::string& _name, int _width,
                          int _height);

// Whether a command of gdal-bin can be run.
bool HaveTool(const std::string& _name);
// Runs a shell command quietly; true when it exited 0.
bool Run(const std::string& _command);
// The standard output of a shell command.
std::string Output(const std::string& _command);
// Single-quoted for the shell.
std::string Quoted(const std::string& _text);

// Writes a binary PGM (grey) or PPM (colour) of the given size whose bytes count up, for
// gdal_translate to turn into other pictures.
std::string WriteNetpbm(const std::string& _path, int _width, int _height, bool _colour);
// gdal_translate -of ENVI `_source` into `_raw` (extra options before the names); true when it
// worked.
bool TranslateToEnvi(const std::string& _source, const std::string& _raw,
                     const std::string& _options = "");

}  // namespace pixel_test
