// The information text of a TIFF layer: the page read last, its compression and software, and
// the GeoTIFF tags and keys.

#include <cstdio>

#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/code_page.h"

namespace {

// Composes the layer's information text from members that the page reading has already set, so it
// must run after them: hasTiePoint picks the heading, and the GeoTIFF part comes ready from
// ReadGeoKeys. Only the software name is still read from the file here.
constexpr uint16_t kTagSoftware = 305;
constexpr size_t kMaxSoftwareBytes = 50;

const char* CompressionName(TGIS_CompressionType _type) {
  switch (_type) {
    case gisCompressionTypeNone: return "None";
    case gisCompressionTypeJPEG: return "JPEG";
    case gisCompressionTypePackBits: return "Packbits";
    case gisCompressionTypeCCITTHuffmanRLE: return "CCITT Huffman RLE";
    case gisCompressionTypeLZW: return "LZW";
    case gisCompressionTypeCCITTFaxGroup3: return "CCITT Fax Group 3";
    case gisCompressionTypeCCITTFaxGroup4: return "CCITT Fax Group 4";
    default: return "Unknown";
  }
}

}  // namespace

void TGIS_LayerTIFF::BuildFileInfo() {
  // A native grid has realBitCount 24, the depth it is drawn at, so its stored sample size is
  // taken from gridBits instead.
  const int32_t bits = is48BitsPerPixel ? 48 : likeGrid ? gridBits : realBitCount;
  char text[160];
  std::snprintf(text, sizeof text,
                hasTiePoint ? "GeoTIFF - Tag Image File Format (TIF)\r\n%d x %d; %d bit "
                            : "TIFF - Tag Image File Format (TIF)\r\n%d x %d; %d bit",
                FBitWidth, FBitHeight, bits);
  std::string info = text;
  if (isGrayScaleImage) info += "; Grayscale";
  if (extraSamples > 0) {
    std::snprintf(text, sizeof text, "; %d byte(s) Alpha Associated", extraSamples);
    info += text;
  }
  info += "; Compression: ";
  info += CompressionName(compressionType);
  std::snprintf(text, sizeof text, "; %d/%d Page", FCurrentPage, FPagesCount);
  info += text;
  if (FindTag(kTagSoftware) >= 0) {
    std::string software;
    try {
      // Caught here because ReadPage turns any exception into an unsupported-file error, and a bad
      // software name must not cost the whole picture.
      software = GisAnsiBytesToStr(TagBytes(kTagSoftware, kMaxSoftwareBytes));
    } catch (const std::exception&) {
      // A text past the end of the file is left out.
    }
    if (!software.empty()) info += "; Software: " + software;
  }
  // The GeoTIFF part brings its own line breaks and is empty when the page has no such tags.
  FFileInfo = info + FFileInfoGeoTIFF;
}
