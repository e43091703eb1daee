#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/raster/jpeg/jpeg_inner_decoder.h"
#include "foundation/object.h"
#include "foundation/shared_types.h"

class TGIS_BaseStream;

// The engine's JPEG decoder: baseline, extended and progressive Huffman-coded frames with 8-bit
// samples, decoded row by row into blue-green-red (or one-byte) rows at scale 1, 1/2, 1/4 or 1/8.
//
// Calling order: LoadFromFile or LoadFromStream; Initialize (0 = the frame header was read;
// Width and Height are then known); optionally Scale; DecodeLine for each row wanted, in any
// order. Damaged or unsupported data gives a result code (formats/raster/jpeg/jpeg_result_codes.h)
// and never raises; only a file that cannot be opened, or exhausted memory, raises.
class TGIS_JPEGDecoder : public TGIS_ObjectDisposable {
 public:
  TGIS_JPEGDecoder() : oDecoder(std::make_unique<T_jpegDecoder>()) {}

  void LoadFromFile(const std::string& _path) { oDecoder->LoadFromFile(_path); }
  // Copies `_strm` from its position to its end; the stream stays the caller's.
  void LoadFromStream(TGIS_BaseStream& _strm) { oDecoder->LoadFromStream(_strm); }
  int32_t Initialize(TGIS_LayerDormantMode _mode) { return oDecoder->Initialize(_mode); }
  // Restarts on a stream of the same structure (a new strip of the same TIFF page).
  int32_t Reinitialize(TGIS_LayerDormantMode _mode) { return oDecoder->Reinitialize(_mode); }
  void LoadDefaultTables(double _quality) { oDecoder->LoadDefaultTables(_quality); }
  int32_t Width() const { return oDecoder->Width(); }
  int32_t Height() const { return oDecoder->Height(); }
  // Writes `_pixels` output pixels of full-resolution row `_line` from output pixel `_lskip` on;
  // returns the bytes written (fewer pixels when the row ends first).
  int32_t DecodeLine(uint8_t* _buffer, int32_t _line, int32_t _lskip, int32_t _pixels) {
    return oDecoder->DecodeLine(_buffer, _line, _lskip, _pixels);
  }
  void Alive() { oDecoder->Alive(); }
  void Dormant() { oDecoder->Dormant(); }

  int32_t Scale() const { return oDecoder->Scale(); }
  void SetScale(int32_t _value) { oDecoder->SetScale(_value); }
  int32_t MemoryThreshold() const { return oDecoder->MemoryThreshold(); }
  void SetMemoryThreshold(int32_t _value) { oDecoder->SetMemoryThreshold(_value); }
  int64_t MemoryCap() const { return oDecoder->MemoryCap(); }
  void SetMemoryCap(int64_t _value) { oDecoder->SetMemoryCap(_value); }
  int64_t PixelCap() const { return oDecoder->PixelCap(); }
  void SetPixelCap(int64_t _value) { oDecoder->SetPixelCap(_value); }
  void SetComponentsJpeg(int32_t _value) { oDecoder->SetComponentsJpeg(_value); }
  void SetDecodeMode(int32_t _value) { oDecoder->SetDecodeMode(_value); }
  void SetPlainInks(bool _value) { oDecoder->SetPlainInks(_value); }
  bool JpegInitialized() const { return oDecoder->JpegInitialized(); }

  // The inner decoder, for its diagnostics (result of the last decoding, strip plan).
  const T_jpegDecoder& Inner() const { return *oDecoder; }

 private:
  std::unique_ptr<T_jpegDecoder> oDecoder;
};
