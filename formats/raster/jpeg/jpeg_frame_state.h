#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "formats/raster/jpeg/jpeg_bit_reader.h"
#include "formats/raster/jpeg/jpeg_huffman_table.h"
#include "formats/raster/jpeg/jpeg_layout.h"
#include "formats/raster/jpeg/jpeg_mcu_writer.h"

// What the headers of a JPEG stream define, and the bit reader with the decoding state that
// lives between calls.
struct T_stDecoder {
  int32_t markerNext = 0;
  int32_t markerSOF = 0;

  // Frame.
  int32_t iHeight = 0;
  int32_t iWidth = 0;
  int32_t iWidthR = 0;  // width rounded up to whole MCUs
  int32_t nComponentsFrame = 0;
  std::array<uint8_t, 4> arComponent{};
  std::array<int32_t, 4> arHorzSampling{};
  std::array<int32_t, 4> arVertSampling{};
  std::array<uint8_t, 4> nQuantTableSel{};
  JpegLayout layout = JpegLayout::Grey;
  int32_t imageFormat = 0;
  int32_t nHorzMcu = 0;
  int32_t nVertMcu = 0;
  int32_t nMcuSize = 0;  // coefficients per MCU
  int32_t arRows = 0;    // MCU height in pixels
  int32_t arCols = 0;    // MCU width in pixels
  std::array<int32_t, 4> blockOffset{};  // first block of each component inside the MCU
  int32_t blocksPerMcu = 0;
  T_fnWrite fnWrite = nullptr;

  // Scan.
  int32_t nScanComponents = 0;
  std::array<int32_t, 4> nCurrComponent{};  // frame index of each scan component
  std::array<uint8_t, 4> nEntropyDestSelDC{};
  std::array<uint8_t, 4> nEntropyDestSelAC{};
  uint8_t nSpectralSelStart = 0;
  uint8_t nSpectralSelEnd = 0;
  uint8_t nApproxBitHi = 0;
  uint8_t nApproxBitLo = 0;
  int32_t nRestartInterval = 0;
  int32_t nRestartPending = 0;

  // Tables: which quantisation tables are defined, and the Huffman tables (DC 0-3, AC 0-3),
  // created on first definition.
  std::array<bool, 4> quantDefined{};
  std::array<std::unique_ptr<T_stHuffman>, 8> arHuffman;

  JpegBitReader reader;
  std::array<int32_t, 4> arLdc{};  // DC predictions per frame component
  int32_t iEobrun = 0;
  bool bDetectedSOF = false;
};
