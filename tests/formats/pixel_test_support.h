#pragma once

#include <string>
#include <vector>

#include "formats/raster/layer_pixel.h"

namespace pixel_test {

// The pixel base with its inside made visible to the tests.
class PixelProbe : public TGIS_LayerPixel {
 public:
  void Paint() override {}
  bool Draw() override { return false; }

  using TGIS_LayerPixel::AddLineToHistogram;
  using TGIS_LayerPixel::alphaBuffer;
  using TGIS_LayerPixel::altitudeZones;
  using TGIS_LayerPixel::bandsIdxReMapArray;
  using TGIS_LayerPixel::baseCellWidth;
  using TGIS_LayerPixel::baseProjectedExtent;
  using TGIS_LayerPixel::bitPalette;
  using TGIS_LayerPixel::blueTransp;
  using TGIS_LayerPixel::colorNoData;
  using TGIS_LayerPixel::colorsNo;
  using TGIS_LayerPixel::corFullRGB;
  using TGIS_LayerPixel::corRGB;
  using TGIS_LayerPixel::defaultPartialTransparent;
  using TGIS_LayerPixel::FBandsCount;
  using TGIS_LayerPixel::FBitHeight;
  using TGIS_LayerPixel::FBitWidth;
  using TGIS_LayerPixel::FGridBand;
  using TGIS_LayerPixel::FMaxZ;
  using TGIS_LayerPixel::FMinZ;
  using TGIS_LayerPixel::FNoDataValue;
  using TGIS_LayerPixel::getLineFunc;
  using TGIS_LayerPixel::greenTransp;
  using TGIS_LayerPixel::hisGray;
  using TGIS_LayerPixel::hisRed;
  using TGIS_LayerPixel::imageType;
  using TGIS_LayerPixel::impAlpha;
  using TGIS_LayerPixel::impBmp;
  using TGIS_LayerPixel::impGrid;
  using TGIS_LayerPixel::internalTransparentColor;
  using TGIS_LayerPixel::isBasicHistogram;
  using TGIS_LayerPixel::specialImport;
  using TGIS_LayerPixel::PrepareHistogram;
  using TGIS_LayerPixel::isColorMapping;
  using TGIS_LayerPixel::isGrayScaleImage;
  using TGIS_LayerPixel::isPartialTransparent;
  using TGIS_LayerPixel::isShadow;
  using TGIS_LayerPixel::IsTransparent;
  using TGIS_LayerPixel::MakeGrayPalette;
  using TGIS_LayerPixel::makeSomeCorrection;
  using TGIS_LayerPixel::makeTransparent;
  using TGIS_LayerPixel::PrepareBands;
  using TGIS_LayerPixel::ReadAlphaLine;
  using TGIS_LayerPixel::ReadBand;
  using TGIS_LayerPixel::ReadBandWhenReady;
  using TGIS_LayerPixel::ReadLine;
  using TGIS_LayerPixel::ReadShadedLine;
  using TGIS_LayerPixel::ReadWorldFile;
  using TGIS_LayerPixel::realBitCount;
  using TGIS_LayerPixel::redTransp;
  using TGIS_LayerPixel::scaleXFactor;
  using TGIS_LayerPixel::scaleYFactor;
  using TGIS_LayerPixel::SetShadow;
  using TGIS_LayerPixel::workAlpha;
  using TGIS_LayerPixel::workAlphaBytes;
  using TGIS_LayerPixel::xRotDivSc;
  using TGIS_LayerPixel::yRotDivSc;
};

// A format layer over ENVI raw pictures (a ".hdr" text beside the raw bands), the simplest
// picture a test can make with gdal_translate: it describes the picture as a format layer does,
// serves the rows of the raw file and leaves the rest to the pixel base. Colour pictures are
// three byte bands (red first, band after band, as gdal_translate writes them); 8-bit pictures
// give their raw indices to the palette reader; Float32 values become the in-memory grid. A
// header may carry a classification palette ("classes" and "class lookup").
class EnviLayer : public PixelProbe {
 public:
  EnviLayer();

  void SetUp() override;

  // The side-file extensions tried in order, as a format layer passes them.
  std::vector<std::string> worldExtensions{".JGW", ".JFW", ".JPGW", ".PIW"};

  // Whether the source file is open (it is closed while the layer is dormant).
  bool HasSource() const { return fileStream != nullptr; }

  int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;

 private:
  // Bytes of the raw file from `_offset`; fewer at its end.
  std::string RawBytes(int64_t _offset, int64_t _count) const;
};

// A picture described in memory: packed 1-, 4- or 8-bit rows served as raw rows (with the
// palette given), or, with bits 24 and no rows, whatever the test puts into impBmp or impGrid.
class MemoryLayer : public PixelProbe {
 public:
  MemoryLayer(int32_t _width, int32_t _height, int32_t _bits,
              std::vector<std::vector<uint8_t>> _rows = {});

  void SetUp() override;
  using PixelProbe::FIsGridImage;
  using PixelProbe::FIsNativeGridImage;

  int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;

 private:
  int32_t width;
  int32_t height;
  int32_t bits;
  std::vector<std::vector<uint8_t>> rows;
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
// The command line of gdal_translate -of ENVI `_source` into `_raw` (extra options before the
// names).
std::string EnviCommand(const std::string& _source, const std::string& _raw,
                        const std::string& _options = "");
// Runs EnviCommand(...); true when it worked.
bool TranslateToEnvi(const std::string& _source, const std::string& _raw,
                     const std::string& _options = "");
// Runs gdal_translate command lines ("gdal_translate ARGS", quoted for the shell), in order, in
// one Python start that calls GDAL's library with each tool's option list
// (tests/support/gdal_translate_batch.py), which makes the files the tool makes; `_succeeded`
// gets whether each would have exited 0 (none, when the batch could not be handed over). Returns
// why none could run when GDAL's Python bindings are missing, else empty.
std::string TranslateInOneStart(const std::vector<std::string>& _commands,
                                std::vector<bool>& _succeeded);

}  // namespace pixel_test
