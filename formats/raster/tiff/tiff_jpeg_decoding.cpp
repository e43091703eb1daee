#include <algorithm>
#include <string>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "formats/raster/jpeg/jpeg_decoding_scale.h"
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
    if (!jpegReady)
      noteFault(at.strip, ": its JPEG data cannot be decoded (result code " +
                              std::to_string(result) + "); its rows are filled");
    jpegDecoder->SetScale(jpegZoom);
  }
  tds.CurStripLine = at.row;
  tds.CurStrip = at.strip;
  const int32_t pixels = static_cast<int32_t>((tds.RowBytes / 3 + jpegZoom - 1) / jpegZoom);
  const int32_t wanted = std::min<int32_t>(pixels, tds.RowPixels);
  int32_t written = 0;
  lineZero = false;
  if (jpegReady && jpegDecoder->Scale() == jpegZoom) {
    written = jpegDecoder->DecodeLine(tds.LineBuffer.data(), at.row, 0, wanted);
  } else if (jpegReady) {
    // A strip the decoder reads only at full size (a progressive one) gives every jpegZoom-th
    // pixel of its row, so the row has the length the page's other strips give.
    jpegRow.resize(tds.LineBuffer.size());
    const int32_t full = jpegDecoder->DecodeLine(jpegRow.data(), at.row, 0, tds.RowPixels) / 3;
    for (int32_t i = 0; i < wanted && int64_t{i} * jpegZoom < full; ++i, written += 3)
      std::copy_n(jpegRow.data() + 3 * int64_t{i} * jpegZoom, 3, tds.LineBuffer.data() + written);
  }
  // Only the first fault is told: after it, no message is built row by row.
  if (jpegReady && fault.empty()) {
    const T_jpegDecoder& inner = jpegDecoder->Inner();
    if (inner.DataEndedEarly())
      noteFault(at.strip, ": its JPEG data ends early; the rest of its rows are filled");
    else if (inner.DecodeResult() != 0)
      noteFault(at.strip, ": its JPEG data is damaged (result code " +
                              std::to_string(inner.DecodeResult()) +
                              "); the rest of its rows are filled");
    else if (inner.StrayBytesSkipped())
      noteFault(at.strip, ": its JPEG data holds bytes outside any segment, skipped");
    else if (inner.JfifVersionUnknown())
      noteFault(at.strip, ": its JPEG header names an unknown JFIF version");
    else if (inner.EntropyDataDamaged())
      noteFault(at.strip,
                ": its JPEG data holds bad codes, misplaced markers or values out of range");
  }
  // A damaged strip leaves what the decoder could not give black.
  std::fill(tds.LineBuffer.begin() + std::max(written, 0), tds.LineBuffer.end(), uint8_t{0});
  return 1;
}

int32_t TGIS_FileTIFFDecoder::JpegScale(int32_t _scale) {
  const int32_t scale = jpeg_decoding_scale::Normalised(_scale);
  if (scale == jpegZoom) return jpegZoom;
  jpegZoom = scale;
  // The row held was decoded at the former scale: the strip is loaded again at this one.
  tds.CurStripLine = -1;
  return jpegZoom;
}

void TGIS_FileTIFFDecoder::ComponentsJpeg(int32_t _componentsJpeg) {
  if (jpegDecoder) jpegDecoder->SetComponentsJpeg(_componentsJpeg);
}
