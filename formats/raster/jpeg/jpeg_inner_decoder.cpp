// Creation, streams, (re)initialisation, buffers and scale of the inner JPEG decoder.
#include "formats/raster/jpeg/jpeg_inner_decoder.h"

#include <algorithm>

#include "formats/raster/jpeg/jpeg_decoding_scale.h"
#include "formats/raster/jpeg/jpeg_result_codes.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/stream.h"

using namespace jpeg_result;

void T_jpegDecoder::Alive() {
  if (!frameReady || !arImage.empty()) return;
  // Every strip slot is written whole before it is read (decoded, filled, or zeroed when there
  // is no scan to decode), so the buffer is not cleared first.
  arImage.AssignUncleared(static_cast<size_t>(arImageSize));
  arPartsScales.assign(bufferedPartsNo, 0);
  neighbourStrip = -1;
  if (isProgressive && arCoefficient.empty())
    arCoefficient.Assign(static_cast<size_t>(coefficientCount));
}

void T_jpegDecoder::Dormant() {
  if (bufferedPartsNo > 1) {
    bufferedPartsNo = 1;
    arImageSize = arImagePartSize;
  }
  if (nPart == -1) return;
  arCoefficient.Release();
  arPartsScales = {};
  arImage.Release();
  arNeighbour.Release();
  neighbourStrip = -1;
  nPart = stripNo;
}

void T_jpegDecoder::SetScale(int32_t _value) {
  if (!frameReady) return;
  if (arPartsScales.empty()) Alive();
  // A frame decoded whole is stored at full size. A baseline frame whose first scan codes fewer
  // components than the frame is found to be one only when that scan is read: it is looked for
  // now, so that no caller lays out rows at a scale the decoding then drops.
  const bool whole = isProgressive || (scanState == ScanState::NotRead && !firstScanInterleaved());
  const int32_t scale = whole ? 1 : jpeg_decoding_scale::Normalised(_value);
  // Strips are stored at the size of their scale, so those of another scale are decoded again.
  if (scale != FScale) std::fill(arPartsScales.begin(), arPartsScales.end(), 0);
  FScale = scale;
  stDecoder->fnWrite = writerFor(scale);
  setTransforms(scale);
}

bool T_jpegDecoder::firstScanInterleaved() {
  if (firstScanLooked) return firstScanAll;
  firstScanLooked = true;
  firstScanAll = true;
  const int64_t kept = oStream->Position();
  oStream->SetPosition(frameHeaderEnd);
  const auto byte = [this]() -> int32_t {
    uint8_t b = 0;
    return oStream->Read(&b, 1) == 1 ? b : -1;
  };
  // Segments are passed over by their lengths; whatever does not look like one ends the search,
  // and the scan reading that follows reports it.
  for (int32_t b = byte(); b == 0xFF;) {
    int32_t m = byte();
    while (m == 0xFF) m = byte();
    if (m < 0 || m == 0xD9 || (m >= 0xD0 && m <= 0xD8)) break;
    const int32_t hi = byte(), lo = byte();
    if (hi < 0 || lo < 0 || (hi << 8 | lo) < 2) break;
    if (m == 0xDA) {
      const int32_t components = byte();
      firstScanAll = components < 0 || components == stDecoder->nComponentsFrame;
      break;
    }
    oStream->Seek((hi << 8 | lo) - 2, TGIS_SeekOrigin::Current);
    b = byte();
  }
  oStream->SetPosition(kept);
  return firstScanAll;
}

JpegInk T_jpegDecoder::ink() const {
  if (stDecoder->nComponentsFrame != 4) return JpegInk::None;
  if (colourMarkers.adobeTransform <= 0) return plainInks ? JpegInk::PlainCmyk : JpegInk::Cmyk;
  return plainInks ? JpegInk::PlainYcck : JpegInk::Ycck;
}

T_fnWrite T_jpegDecoder::writerFor(int32_t _step) const {
  return jpeg_mcu_writer::For(stDecoder->layout, _step, ink());
}

int32_t T_jpegDecoder::storedPixelBytes() const {
  return jpeg_mcu_writer::StoredPixelBytes(stDecoder->layout, FScale, stDecoder->nComponentsFrame);
}

int64_t T_jpegDecoder::storedLineBytes() const {
  return static_cast<int64_t>(stDecoder->iWidthR / FScale) * storedPixelBytes();
}

int64_t T_jpegDecoder::storedPartSize() const {
  return arImagePartSize / bytesPerLine / FScale * storedLineBytes();
}

int64_t T_jpegDecoder::storedMcuColumn(int32_t _column) const {
  return static_cast<int64_t>(_column) * (stDecoder->arCols / FScale) * storedPixelBytes();
}

void T_jpegDecoder::setTransforms(int32_t _scale) {
  const int32_t chromaStep = jpeg_mcu_writer::IdctStep(stDecoder->layout, _scale);
  decodeIdct = jpeg_idct::ForStep(_scale);
  decodeIdctChroma = jpeg_idct::ForStep(chromaStep);
  kept = _scale == 8 ? 1 : 64;
  keptChroma = chromaStep == 8 ? 1 : 64;
  decodeTwin = jpeg_idct::DequantizedTwin(decodeIdct);
  decodeTwinChroma = jpeg_idct::DequantizedTwin(decodeIdctChroma);
}

T_jpegDecoder::T_jpegDecoder()
    : stDecoder(std::make_unique<T_stDecoder>()),
      arMcu(660, 0),
      mcuSamples(660, 0),
      decodeIdct(jpeg_idct::ForStep(1)),
      decodeIdctChroma(decodeIdct),
      decodeTwin(jpeg_idct::DequantizedTwin(decodeIdct)),
      decodeTwinChroma(decodeTwin) {}

T_jpegDecoder::~T_jpegDecoder() = default;

void T_jpegDecoder::forgetFrame() {
  stDecoder->bDetectedSOF = false;
  colourMarkers = ColourMarkers{};
  frameReady = false;
  scanState = ScanState::NotRead;
  firstScanLooked = false;
  isProgressive = false;
  nPart = -1;
  arImage.Release();
  arNeighbour.Release();
  neighbourStrip = -1;
  arPartsScales = {};
  arCoefficient.Release();
  arRecords.clear();
  firstFilledStrip = INT32_MAX;
  wholeImageRowsReached = 0;
  dataEndedEarly = false;
  strayBytesSkipped = false;
  jfifVersionUnknown = false;
  forgetEntropyDamage();
  scansRead = 0;
  if (oStream) oStream->SetPosition(0);
}

void T_jpegDecoder::forgetEntropyDamage() {
  stDecoder->reader.ClearBadCode();
  restartMissing = false;
  bytesAfterScan = false;
  endMarkerMissing = false;
  coefficientsOutOfRange = false;
  firstDamagedRow = -1;
  passDamageNoted = false;
}

int32_t T_jpegDecoder::FirstDamagedRow() const {
  if (decodeResult != 0) return 0;
  const T_stDecoder& d = *stDecoder;
  if (firstDamagedRow <= 0 || firstDamagedRow >= d.iHeight) return firstDamagedRow;
  const auto sampling = d.arVertSampling.begin();
  const bool interpolatedDown =
      *std::max_element(sampling, sampling + d.nComponentsFrame) >
      *std::min_element(sampling, sampling + d.nComponentsFrame);
  return interpolatedDown ? firstDamagedRow - 1 : firstDamagedRow;
}

int32_t T_jpegDecoder::Initialize(TGIS_LayerDormantMode _mode) {
  if (!stDecoder) return kNoDecoderState;
  dormantMode = _mode;
  stDecoder->nRestartInterval = 0;
  stDecoder->nRestartPending = 2147483647;
  forgetFrame();
  return parseToFrame();
}

// The headers up to and including the frame header. A stream that ends (EOI) before any frame
// header holds no picture: that is refused, not reported as success.
int32_t T_jpegDecoder::parseToFrame() {
  if (!oStream) return kNoStartOfImage;
  const int32_t result = readMarkers(true);
  return result == kOk && !stDecoder->bDetectedSOF ? kUnexpectedMarker : result;
}

int32_t T_jpegDecoder::Reinitialize(TGIS_LayerDormantMode _mode) {
  if (!stDecoder) return kNoDecoderState;
  const bool baselineKnown = !isProgressive && JpegInitialized();
  if (baselineKnown && arRecords[0].bits.position <= 700) {
    // Same structure, new data: the tables, headers and the start of strip 0 stay in force.
    const StripRecord first = arRecords[0];
    arRecords.assign(stripNo, StripRecord{});
    arRecords[0] = first;
    arRecords[0].ldc.fill(0);
    stDecoder->arLdc.fill(0);
    std::fill(arPartsScales.begin(), arPartsScales.end(), 0);
    neighbourStrip = -1;
    firstFilledStrip = INT32_MAX;
    dataEndedEarly = false;
    strayBytesSkipped = false;
    jfifVersionUnknown = false;
    forgetEntropyDamage();
    nPart = -1;
    if (oStream) oStream->SetPosition(0);
    return kOk;
  }
  if (JpegInitialized()) return Initialize(_mode);
  // Nothing decoded yet: parse the new stream, keeping the dormant mode and restart settings.
  forgetFrame();
  return parseToFrame();
}

void T_jpegDecoder::LoadFromFile(const std::string& _path) {
  if (stDecoder) stDecoder->reader.Forget();
  oStream.reset();
  oStream = std::make_unique<TGIS_BufferedFileStream>(_path, gisStreamRead);
}

void T_jpegDecoder::LoadFromStream(TGIS_BaseStream& _strm) {
  if (stDecoder) stDecoder->reader.Forget();
  oStream.reset();
  std::vector<uint8_t> bytes;
  const int64_t left = std::max<int64_t>(_strm.Size() - _strm.Position(), 0);
  bytes.reserve(static_cast<size_t>(std::min<int64_t>(left, FMemoryCap)));
  uint8_t chunk[65536];
  for (;;) {
    const int32_t got = _strm.Read(chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  oStream = std::make_unique<TGIS_MemoryStream>(std::move(bytes));
}
