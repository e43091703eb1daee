// Samples from coefficients, the strip buffer, and output rows.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_inner_decoder.h"
#include "formats/raster/jpeg/jpeg_nonzero_mask.h"
#include "formats/raster/jpeg/jpeg_result_codes.h"
#include "formats/raster/jpeg/jpeg_row_converter.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"
#include "foundation/stream.h"

using namespace jpeg_result;

void T_jpegDecoder::renderMcu(const int32_t* _mcu, int64_t _offset, bool _dequantized) {
  const T_stDecoder& d = *stDecoder;
  for (int32_t c = 0; c < d.nComponentsFrame; ++c) {
    const uint16_t* quant = arQuantization[d.nQuantTableSel[c]].data();
    const T_fnIdct transform = c == 0 ? decodeIdct : decodeIdctChroma;
    const T_fnIdctDequantized twin = c == 0 ? decodeTwin : decodeTwinChroma;
    const int32_t blocks = d.arHorzSampling[c] * d.arVertSampling[c];
    for (int32_t b = 0; b < blocks; ++b) {
      const int32_t block = d.blockOffset[c] + b;
      const int32_t at = 64 * block;
      if (_dequantized) {
        twin(_mcu + at, arMcuLast[block], mcuSamples.data() + at);
      } else {
        transform(_mcu + at, arMcuLast[block], quant, mcuSamples.data() + at);
      }
    }
  }
  d.fnWrite(mcuSamples.data(), arImage.data() + _offset, storedLineBytes());
}

void T_jpegDecoder::dequantizeMcu(const int16_t* _stored) {
  const T_stDecoder& d = *stDecoder;
  std::fill(arMcu.begin(), arMcu.begin() + d.nMcuSize, 0);
  for (int32_t c = 0; c < d.nComponentsFrame; ++c) {
    const uint16_t* quant = arQuantization[d.nQuantTableSel[c]].data();
    const int32_t blocks = d.arHorzSampling[c] * d.arVertSampling[c];
    for (int32_t b = 0; b < blocks; ++b) {
      const int32_t block = d.blockOffset[c] + b;
      const int16_t* from = _stored + 64 * block;
      int32_t* to = arMcu.data() + 64 * block;
      uint64_t nonZero = jpeg_nonzero_mask::Of(from);
      arMcuLast[block] = nonZero == 0 ? 0 : 63 - std::countl_zero(nonZero);
      for (; nonZero != 0; nonZero &= nonZero - 1) {
        const int32_t k = std::countr_zero(nonZero);
        to[jpeg_tables::kZigZagToNatural[k]] = jpeg_idct_block::Dequantize(from[k], quant[k]);
      }
    }
  }
}

void T_jpegDecoder::noteCoefficientRange(const int16_t* _stored, int32_t _mcuRow) {
  const T_stDecoder& d = *stDecoder;
  const int32_t at = static_cast<int32_t>(std::min<int64_t>(int64_t{_mcuRow} * d.arRows, d.iHeight));
  // Rows at or below the first damaged one add nothing to what is known.
  if (firstDamagedRow >= 0 && at >= firstDamagedRow) return;
  for (int32_t c = 0; c < d.nComponentsFrame; ++c) {
    const uint16_t* quant = arQuantization[d.nQuantTableSel[c]].data();
    const int32_t blocks = d.arHorzSampling[c] * d.arVertSampling[c];
    for (int32_t b = 0; b < blocks; ++b) {
      const int16_t* from = _stored + 64 * (d.blockOffset[c] + b);
      for (uint64_t nonZero = jpeg_nonzero_mask::Of(from); nonZero != 0; nonZero &= nonZero - 1) {
        const int32_t k = std::countr_zero(nonZero);
        if (std::abs(int32_t{from[k]}) * quant[k] > jpeg_idct_block::kDequantizedLimit) {
          coefficientsOutOfRange = true;
          firstDamagedRow = at;
          return;
        }
      }
    }
  }
}

void T_jpegDecoder::renderWholeImage() {
  const T_stDecoder& d = *stDecoder;
  // Rows that no scan reached hold no coefficients: one fill gives what rendering them would.
  const int32_t reached = std::clamp(wholeImageRowsReached, 0, d.nVertMcu);
  const int64_t filledFrom = static_cast<int64_t>(reached) * d.arRows * bytesPerLine;
  if (filledFrom < arImageSize)
    std::fill(arImage.data() + filledFrom, arImage.data() + arImageSize, kEmptyBlockSample);
  // With transforms that take dequantised blocks, every block of an MCU is dequantised before
  // the first is transformed: the transform's whole loads then find the scattered stores done.
  const bool dequantized = decodeTwin != nullptr && decodeTwinChroma != nullptr;
  for (int32_t row = 0; row < reached; ++row) {
    for (int32_t col = 0; col < d.nHorzMcu; ++col) {
      const int16_t* stored =
          arCoefficient.data() + (static_cast<int64_t>(row) * d.nHorzMcu + col) * d.nMcuSize;
      noteCoefficientRange(stored, row);
      if (dequantized) {
        dequantizeMcu(stored);
      } else {
        std::copy(stored, stored + d.nMcuSize, arMcu.begin());
        // Each block's last non-zero coefficient spares the transform its search from the end.
        for (int32_t block = 0; block * 64 < d.nMcuSize; ++block) {
          const uint64_t nonZero = jpeg_nonzero_mask::Of(stored + 64 * block);
          arMcuLast[block] = nonZero == 0 ? 0 : 63 - std::countl_zero(nonZero);
        }
      }
      renderMcu(arMcu.data(),
                static_cast<int64_t>(row) * d.arRows * bytesPerLine + storedMcuColumn(col),
                dequantized);
    }
  }
  nPart = 0;
}

int32_t T_jpegDecoder::switchToWholeImage() {
  isProgressive = true;
  arImage.Release();
  arNeighbour.Release();
  neighbourStrip = -1;
  arPartsScales.clear();
  if (const int32_t r = planMemory(); r != kOk) {
    frameReady = false;
    return r;
  }
  markWholeImageStart();
  FScale = 1;
  stDecoder->fnWrite = writerFor(1);
  setTransforms(1);
  return kOk;
}

// A frame decoded whole is decoded again from the end of its frame header.
void T_jpegDecoder::markWholeImageStart() {
  if (arRecords.empty() || arRecords[0].known) return;
  arRecords[0].known = true;
  arRecords[0].bits = JpegBitReader::State{};
  arRecords[0].bits.position = frameHeaderEnd;
}

// Reads the headers that follow the frame header. For a baseline frame that ends at the first
// scan's coded data; a frame decoded whole has all its scans decoded here, and is then rendered
// once from the coefficient store, whatever stopped the scans.
void T_jpegDecoder::continueDecoding() {
  if (isProgressive) {
    markWholeImageStart();
    wholeImageRowsReached = 0;
    dataEndedEarly = false;
    forgetEntropyDamage();
    scansRead = 0;
  }
  oStream->SetPosition(frameHeaderEnd);
  decodeResult = readMarkers(false);
  // An Adobe marker between the frame header and the first scan still says what four samples are.
  stDecoder->fnWrite = writerFor(FScale);
  if (isProgressive) {
    if (frameReady) {
      Alive();
      renderWholeImage();
    }
  } else if (scanState != ScanState::Ready) {
    scanState = ScanState::Failed;
  }
}

int32_t T_jpegDecoder::storedColourConversion() const {
  const T_stDecoder& d = *stDecoder;
  if (d.nComponentsFrame != 3 || colourMarkers.jfif) return 0;
  if (colourMarkers.adobeTransform >= 0) return colourMarkers.adobeTransform == 0 ? 2 : 0;
  return d.arComponent[0] == 'R' && d.arComponent[1] == 'G' && d.arComponent[2] == 'B' ? 2 : 0;
}

int32_t T_jpegDecoder::DecodeLine(uint8_t* _buffer, int32_t _line, int32_t _lskip,
                                  int32_t _pixels) {
  if (!frameReady || _buffer == nullptr || _pixels < 1 || _lskip < 0) return 0;
  const T_stDecoder& d = *stDecoder;
  if (arPartsScales.empty()) Alive();
  if (!isProgressive && scanState == ScanState::NotRead) {
    if (nPart == stripNo) nPart = -1;
    continueDecoding();
    if (!frameReady) return 0;
    if (isProgressive) Alive();
  }

  int32_t strip = std::max(_line, 0) / stripHeight;
  int32_t row = std::max(_line, 0) % stripHeight;
  if (strip >= stripNo) {
    strip = stripNo - 1;
    if (isProgressive) {
      row = d.iHeight - 1;
    } else {
      const int32_t rowsFromEnd[] = {1, 2, 4, 8};
      const int32_t index = FScale == 1 ? 0 : FScale == 2 ? 1 : FScale == 4 ? 2 : 3;
      row = stripHeight - rowsFromEnd[index];
    }
  }

  if (isProgressive) {
    if (nPart != 0) {
      nPart = -1;
      continueDecoding();
      arPartsScales[0] = 1;
    }
    nPartOffset = 0;
  } else {
    const int32_t slot = bufferedPartsNo > 1 ? std::min(strip, bufferedPartsNo - 1) : 0;
    const bool fine = arPartsScales[slot] == FScale;
    const bool decoded = bufferedPartsNo > 1 ? fine : strip == nPart && fine;
    nPartOffset = static_cast<int64_t>(slot) * storedPartSize();
    if (!decoded && bufferedPartsNo == 1 && neighbourStrip == strip && neighbourScale == FScale) {
      // The strip was decoded beside the slot for the rows of the one before it.
      arImage.Swap(arNeighbour);
      const bool held = nPart >= 0 && nPart < stripNo && arPartsScales[0] == FScale;
      neighbourStrip = held ? nPart : -1;
      arPartsScales[0] = FScale;
    } else if (!decoded) {
      arPartsScales[slot] = FScale;
      if (scanState == ScanState::Ready) {
        decodeStrip(strip);
      } else {
        // Without a scan to decode the strip is black.
        uint8_t* part = arImage.data() + nPartOffset;
        std::fill(part, part + storedPartSize(), uint8_t{0});
      }
    }
    nPart = strip;
  }

  // Pixels past the picture's own width (the padding of its last MCU) are never handed out.
  const int64_t width = d.iWidth;
  const int64_t firstColumn = static_cast<int64_t>(_lskip) * FScale;
  if (firstColumn >= width) return 0;
  const int64_t available = (width - 1 - firstColumn) / FScale + 1;
  JpegRowRequest request;
  request.row =
      arImage.data() + nPartOffset + static_cast<int64_t>(row / FScale) * storedLineBytes();
  request.bytesPerPixel = bytesPerPixel;
  request.componentsJpeg = componentsJpegSet ? FComponentsJpeg : storedColourConversion();
  // Four samples become red, green and blue (stored so by the writers, or so combined from the
  // stored row): no YCbCr is left to convert.
  if (d.nComponentsFrame == 4 && jpeg_mcu_writer::WritesInk(d.layout) &&
      request.componentsJpeg == 0)
    request.componentsJpeg = 2;
  request.ink = ink();
  request.oneByte = FDecodeMode == 3;
  // Stored pixels are packed; a two-byte layout keeps each in a pair of its own.
  request.scale = FScale > 1 && bytesPerPixel == 2 ? 2 : 1;
  request.first = _lskip;
  request.count = static_cast<int32_t>(std::min<int64_t>(_pixels, available));
  if (fancyUpsampling()) {
    request.fancy = true;
    request.chromaWidth = (static_cast<int32_t>((width + FScale - 1) / FScale) + 1) / 2;
    request.chromaAcross = d.layout == JpegLayout::Colour2x1 || d.layout == JpegLayout::Colour2x2;
    if (d.layout != JpegLayout::Colour2x1) {
      // The row of the (reduced) picture, and the chroma row nearest to it after its own: the
      // one above for the upper of the two rows a chroma row covers, the one below for the
      // lower, the row's own at the picture's top and bottom.
      const int32_t line =
          std::min(isProgressive ? row : strip * stripHeight + row, d.iHeight - 1) / FScale;
      const int32_t lines = (d.iHeight + FScale - 1) / FScale;
      const int32_t chroma = line / 2, chromaRows = (lines + 1) / 2;
      request.neighbourBelow = line % 2 == 1;
      const int32_t next =
          std::clamp(request.neighbourBelow ? chroma + 1 : chroma - 1, 0, chromaRows - 1);
      request.chromaNeighbour =
          next == chroma ? request.row
                         : storedRowOf((request.neighbourBelow ? line + 1 : line - 1) * FScale);
    }
  }
  return JpegConvertRow(request, _buffer);
}

bool T_jpegDecoder::fancyUpsampling() const {
  const T_stDecoder& d = *stDecoder;
  if (d.nComponentsFrame == 1) return false;
  if (!isProgressive && scanState != ScanState::Ready) return false;
  // Reduced by 2 or 4, 4:2:0 chroma is transformed to the luminance's size, 4:2:2 and 4:4:0
  // chroma stays subsampled; reduced by 8 libjpeg repeats it.
  const bool subsampled =
      FScale == 1 || ((FScale == 2 || FScale == 4) && d.layout != JpegLayout::Colour2x2);
  if (!subsampled) return false;
  // As libjpeg, chroma of one or two samples across is repeated, not interpolated.
  if (d.layout == JpegLayout::Colour2x1 || d.layout == JpegLayout::Colour2x2)
    return ((d.iWidth + FScale - 1) / FScale + 1) / 2 > 2;
  return d.layout == JpegLayout::Colour1x2;
}

const uint8_t* T_jpegDecoder::storedRowOf(int32_t _line) {
  const int64_t lineBytes = storedLineBytes();
  if (isProgressive) return arImage.data() + static_cast<int64_t>(_line) * lineBytes;
  const int32_t strip = _line / stripHeight;
  const int64_t inStrip = static_cast<int64_t>(_line % stripHeight / FScale) * lineBytes;
  if (strip == nPart) return arImage.data() + nPartOffset + inStrip;
  const int32_t current = nPart;
  const int64_t currentOffset = nPartOffset;
  if (bufferedPartsNo > 1) {
    // Every strip has a slot of its own.
    const int64_t offset = static_cast<int64_t>(strip) * storedPartSize();
    if (arPartsScales[strip] != FScale) {
      arPartsScales[strip] = FScale;
      nPartOffset = offset;
      decodeStrip(strip);
      nPartOffset = currentOffset;
      nPart = current;
    }
    return arImage.data() + offset + inStrip;
  }
  if (neighbourStrip != strip || neighbourScale != FScale) {
    if (arNeighbour.empty()) arNeighbour.AssignUncleared(static_cast<size_t>(arImagePartSize));
    arImage.Swap(arNeighbour);
    nPartOffset = 0;
    decodeStrip(strip);
    arImage.Swap(arNeighbour);
    nPartOffset = currentOffset;
    nPart = current;
    neighbourStrip = strip;
    neighbourScale = FScale;
  }
  return arNeighbour.data() + inStrip;
}
