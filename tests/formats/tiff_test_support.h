#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/raster/tiff/tiff_records.h"

namespace tiff_test {

// What the decoders need of a little-endian TIFF's first page.
struct TiffPage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitsPerSample = 8;
  uint16_t samplesPerPixel = 1;
  uint16_t compression = 1;
  uint16_t predictor = 1;
  uint16_t fillOrder = 1;
  uint32_t faxOptions = 0;  // T4Options or T6Options
  uint32_t rowsPerStrip = 0;
  uint32_t tileWidth = 0;   // 0 for stripped pages
  uint32_t tileLength = 0;
  std::vector<TGIS_FileTIFF_StripInfo64> strips;
  std::vector<uint8_t> jpegTables;
};

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A one-strip uncompressed TIFF (RGB when three or more samples, extra samples beyond three).
std::vector<uint8_t> MakeRawTiff(uint32_t width, uint32_t height, uint16_t samples,
                                 uint16_t bits, const std::vector<uint8_t>& pixels);
// A one-strip TIFF around already compressed bytes.
std::vector<uint8_t> MakeTiffAround(uint32_t width, uint32_t height, uint16_t samples,
                                    uint16_t bits, uint16_t compression,
                                    const std::vector<uint8_t>& strip);

TiffPage ParseTiff(const std::vector<uint8_t>& file);

// True when the tool ran and succeeded; the test skips when the tool is missing.
bool HaveTool(const std::string& name);
bool Run(const std::string& command);

// A fresh folder for one test's files.
std::string ScratchDir(const std::string& name);

}  // namespace tiff_test
