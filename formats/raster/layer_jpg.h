#pragma once

#include <cstdint>
#include <memory>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/pixel_buffer.h"

// A JPEG picture as a raster layer, read through the engine's decoder. Drawn well below its
// size, the picture is decoded at 1/2, 1/4 or 1/8 so only the needed resolution is produced.
// With Antialias on, the whole picture is rendered once at the reduced size and resampled
// (Lanczos-3) to the display size, and rows are served from that picture.
class TGIS_LayerJPG : public TGIS_LayerPixel {
 public:
  TGIS_LayerJPG();
  ~TGIS_LayerJPG() override;

  void SetUp() override;
  // Re-allocates the decoder's buffers; the layer reads through its decoder, not a file stream.
  void Alive() override;
  void Dormant() override;
  void SetAntialias(bool _value) override;
  // The decoder's scale for the ratio of displayed to source width (the largest power of two
  // whose reciprocal exceeds the ratio, at most 8) and, with antialiasing, the size of the
  // resampled picture; the zoom at which rows are then delivered.
  double SetFileScale(double _dwidth, double _swidth) override;

  // The decoder's scale in force (1, 2, 4 or 8).
  int32_t DecoderScale() const { return jpegDecoder->Scale(); }
  // Size of the resampled picture that the next antialiased read serves.
  int32_t ScaledWidth() const { return scaledWidth; }
  int32_t ScaledHeight() const { return scaledHeight; }

 protected:
  void GetLineReader(T_GetLineFunc& _reader) override;
  int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;
  // A row of the resampled picture; 0 when none can be served.
  int32_t ReadScaledLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);

 private:
  void PrepareScaledBitmap();
  // Hands what stopped the decoder (data cut short, or damaged) to the layer's data fault.
  void NoteDecoderFault();

  std::unique_ptr<TGIS_PixelBuffer> scaledBmp;
  int32_t scaledWidth = 0;
  int32_t scaledHeight = 0;
  std::unique_ptr<TGIS_JPEGDecoder> jpegDecoder;
};
