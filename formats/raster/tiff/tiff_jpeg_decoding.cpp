#include <algorithm>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/stream.h"

// JPEG: each strip or tile is a JPEG stream, completed by the page's shared tables when it has
// them (the tables without their closing marker, then the strip without its opening SOI).

int32_t TGIS_FileTIFFDecoder::JpegDecodeLine(int32_t _linenr, int32_t _tilenr) {
  const StripRow at = locate(_linenr, _tilenr);
  const bool loaded = at.strip == tds.CurStrip && tds.CurStripLine != -1;
  tds.MustRead = !loaded;
  if (loaded && at.row == tds.CurStripLine) return 1;
  if (!loaded) {
    addressStrip(at.strip);
    const bool tables = tds.jpegTables.size() > 2;
    const int64_t skip = tables ? std::min<int64_t>(2, tds.TiffRawCC) : 0;
    std::vector<uint8_t> strip(static_cast<size_t>(tds.TiffRawCC - skip));
    if (!strip.empty()) {
      tds.TiffStream->SetPosition(tds.StartOffset + skip);
      tds.TiffStream->ReadBuffer(strip.data(), static_cast<int32_t>(
                                                   std::min<size_t>(strip.size(), INT32_MAX)));
    }
    jpgStream->SetSize(tables ? static_cast<int64_t>(tds.jpegTables.size() - 2) : 0);
    jpgStream->Seek(0, TGIS_SeekOrigin::End);
    if (!strip.empty())
      jpgStream->WriteBuffer(strip.data(),
                             static_cast<int32_t>(std::min<size_t>(strip.size(), INT32_MAX)));
    jpgStream->SetPosition(0);
    jpegDecoder->LoadFromStream(*jpgStream);
    // Every strip is a picture of its own: its headers are read anew, and nothing the decoder
    // kept of the previous strip (fetched bits, decoded rows) is carried into it.
    const int32_t result = jpegDecoder->Initialize(gisLayerDormantStandard);
    jpegReady = result == 0;
    jpegDecoder->SetScale(jpegZoom);
  }
  tds.CurStripLine = at.row;
  tds.CurStrip = at.strip;
  const int32_t scale = std::max(jpegDecoder->Scale(), 1);
  const int32_t pixels = static_cast<int32_t>((tds.RowBytes / 3 + scale - 1) / scale);
  const int32_t written =
      jpegReady ? jpegDecoder->DecodeLine(tds.LineBuffer.data(), at.row, 0,
                                          std::min<int32_t>(pixels, tds.RowPixels))
                : 0;
  // A damaged strip leaves what the decoder could not give black.
  std::fill(tds.LineBuffer.begin() + std::max(written, 0), tds.LineBuffer.end(), uint8_t{0});
  return 1;
}

int32_t TGIS_FileTIFFDecoder::JpegScale(int32_t _scale) {
  if (!jpegDecoder) return jpegZoom;
  jpegDecoder->SetScale(_scale);
  jpegZoom = jpegDecoder->Scale();
  return jpegZoom;
}

void TGIS_FileTIFFDecoder::ComponentsJpeg(int32_t _componentsJpeg) {
  if (jpegDecoder) jpegDecoder->SetComponentsJpeg(_componentsJpeg);
}
