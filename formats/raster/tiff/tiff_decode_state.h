#pragma once

#include <cstdint>
#include <vector>

#include "formats/raster/tiff/tiff_records.h"
#include "foundation/shared_types.h"

class TGIS_BaseStream;

// What the layer tells a decoder about one page, and where the decoder stands in it. The layer
// fills the fields marked "caller" before SetUp; the others belong to the decoder.
struct TGIS_FileTIFFDecodeState {
  TGIS_CompressionType Compression = gisCompressionTypeNone;  // caller
  uint32_t RowBytes = 0;        // caller: bytes of one decoded row, all samples
  uint32_t RowPixels = 0;       // caller: tile width, or image width for strips
  uint16_t BitsPerSample = 8;   // caller: the predictor adds whole samples of this size
  uint16_t SamplesPerPixel = 1; // caller: the predictor's stride in samples
  bool SamplesBigEndian = false;  // caller: byte order of 16- and 32-bit samples
  uint32_t Data = 0;            // fax paths: bit accumulator at a strip start
  int32_t Bit = 0;              // fax paths: bits held at a strip start
  std::vector<uint32_t> RefRuns;  // fax reference row as runs
  std::vector<uint32_t> CurRuns;  // fax row being decoded as runs
  int64_t TiffRawCP = 0;        // index in ReadBuffer of the compressed bytes being decoded
  int64_t TiffRawCC = 0;        // bytes of the current strip, cut to what the file holds
  int32_t CurStripLine = -1;    // row within its strip now in LineBuffer; -1 = none
  uint32_t CurStrip = 0;
  const std::vector<TGIS_FileTIFF_StripInfo64>* StripList = nullptr;  // caller; not owned
  uint32_t RowsPerStrip = 0;    // caller: rows per strip or tile length
  int32_t TotalRowsNo = 0;      // caller: rows the PackBits row table covers
  TGIS_JPEGTable jpegTables;    // caller
  int32_t PagesCount = 0;
  int32_t CurrentPage = 0;
  std::vector<uint8_t> LineBuffer;
  std::vector<TGIS_FileTIFF_PackLineEntry> PackLineTable;
  int64_t StartOffset = 0;      // file offset of the strip now addressed
  int64_t Position = 0;         // file offset in that strip where decoding starts
  uint16_t FillOrder = 1;       // caller
  uint32_t FaxOptions = 0;      // caller: the page's T4Options (Group 3) or T6Options (Group 4)
  bool MustRead = false;
  bool HDifferencing = false;   // caller
  bool FloatDifferencing = false;  // caller: the floating-point predictor is in force
  bool ReadAhead = false;       // caller: strips follow each other; read several at once
  bool Tiled = false;           // caller: the strip list holds tiles (named so in messages)
  TGIS_BaseStream* TiffStream = nullptr;  // caller; not owned
  std::vector<uint8_t> ReadBuffer;
  uint32_t ReadBufferSize = 0;  // caller: initial size
  uint32_t ReadBufferBC = 0;
  int64_t InBufferStart = 0;
  int64_t InBufferBytes = 0;
};
