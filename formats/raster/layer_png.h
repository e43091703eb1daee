#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/raster/layer_pixel.h"
#include "foundation/pixel_buffer.h"

class TGIS_PngLayerRows;

// How the PNG layer treats the picture's transparency.
enum TPNGTransparencyMode : int32_t { ptmNone = 0, ptmBit = 1, ptmPartial = 2 };

// A PNG picture as a raster layer. The picture is checked whole on opening; its rows are then
// decoded again as they are asked for (TGIS_PngLayerRows), so that it is never held whole. A
// picture with an alpha channel (or partly transparent palette entries) becomes a partly
// transparent layer that serves alpha rows too; one with a transparent colour or fully
// transparent palette entries gives the base a colour key. With Antialias on, the picture is
// resampled (Lanczos-3) to the display size.
class TGIS_LayerPNG : public TGIS_LayerPixel {
 public:
  TGIS_LayerPNG();
  ~TGIS_LayerPNG() override;

  void SetUp() override;
  // Decodes the picture again after Dormant.
  void Alive() override;
  // Releases the picture's rows; the resampled picture stays.
  void Dormant() override;
  void SetAntialias(bool _value) override;
  // 1 without antialiasing; with it, the display ratio limited to 0.1 .. 2, after resampling
  // the picture to that size when the size changed.
  double SetFileScale(double _dwidth, double _swidth) override;

  TPNGTransparencyMode TransparencyMode() const { return trMode; }
  // The transparent colour (red + green·256 + blue·65536).
  uint32_t TransparentColor() const { return trColor; }
  int32_t ScaledWidth() const { return scaledWidth; }
  int32_t ScaledHeight() const { return scaledHeight; }
  // Whether the picture's rows are served (False while dormant).
  bool HasPicture() const { return rows != nullptr; }
  // Whether alpha rows are served (only for a partly transparent picture).
  bool HasAlphaRows() const { return rows != nullptr && isPartialTransparent; }

 protected:
  void GetLineReader(T_GetLineFunc& _reader) override;
  int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;
  int32_t ReadAlphaLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                        int32_t _bytes) override;
  int32_t ReadScaledLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);

 private:
  // Reads the file (or the caller's stream) and checks its picture whole into rows; the first
  // decoding also settles the transparency. Raises on failure.
  void LoadPicture(bool _first);

  std::unique_ptr<TGIS_PixelBuffer> scaledBmp;
  int32_t scaledWidth = 0;
  int32_t scaledHeight = 0;
  std::unique_ptr<TGIS_PngLayerRows> rows;
  uint32_t trColor = 0;
  TPNGTransparencyMode trMode = ptmNone;
};
