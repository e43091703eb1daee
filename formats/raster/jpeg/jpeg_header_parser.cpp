// Markers and header segments of a JPEG stream: frame, tables, restart interval, scan.
#include <algorithm>
#include <cmath>

#include "formats/raster/jpeg/jpeg_inner_decoder.h"
#include "formats/raster/jpeg/jpeg_mcu_writer.h"
#include "formats/raster/jpeg/jpeg_result_codes.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"
#include "foundation/stream.h"

using namespace jpeg_result;

namespace {
// SOF0 alone takes the strip-by-strip path. SOF1 and SOF2 both set `isProgressive` and so keep the
// whole picture's coefficients, but readScanHeader applies the progressive scan rules to SOF2
// only.
constexpr int32_t kMarkerSof0 = 0xC0;
constexpr int32_t kMarkerSof1 = 0xC1;
constexpr int32_t kMarkerSof2 = 0xC2;
}  // namespace

// A byte of the stream, -1 past its end (a cut file: noted as such). Header fields take that as 0,
// so a truncated header fails its checks instead of reading on.
int32_t T_jpegDecoder::readByte() {
  uint8_t b = 0;
  if (oStream->Read(&b, 1) == 1) return b;
  dataEndedEarly = true;
  // Whatever the rest of the stream held (later scans) is missing from every row.
  firstDamagedRow = 0;
  return -1;
}

// Big-endian: bytes 0x01 and 0x2C give 300. The bytes are read in two statements because the
// operands of a single expression could be evaluated in either order. Each -1 becomes 0 before the
// shift, so the result stays within 0 to 65535 even when the stream ends halfway.
int32_t T_jpegDecoder::readWord() {
  const int32_t hi = std::max(readByte(), 0);
  const int32_t lo = std::max(readByte(), 0);
  return (hi << 8) | lo;
}

// Leaves the stream just after the marker's code byte, where the segment's length follows if it
// has one. `markerNext` changes only on success.
int32_t T_jpegDecoder::readNextMarker() {
  int32_t b = readByte();
  // Bytes between segments (a segment that said it was shorter than it is, garbage written in)
  // are passed over up to the next marker, and the damage noted.
  for (; b >= 0 && b != 0xFF; b = readByte()) strayBytesSkipped = true;
  if (b != 0xFF) return kMarkerExpected;
  // A marker may be preceded by any number of 0xFF fill bytes, so the first other byte is its
  // code. FF FF DB yields 0xDB; FF 00 yields 0, which readMarkers refuses as unexpected.
  do {
    b = readByte();
  } while (b == 0xFF);
  if (b < 0) return kMarkerExpected;
  stDecoder->markerNext = b;
  return kOk;
}

// Runs segment by segment until something ends it: a frame header, a scan of a picture decoded by
// strips, the end marker or an error. Since it returns after the frame header, reaching the scan
// takes another call, then without `_startCheck` because the start marker has been consumed.
int32_t T_jpegDecoder::readMarkers(bool _startCheck) {
  if (_startCheck && readWord() != 0xFFD8) return kNoStartOfImage;
  for (;;) {
    if (const int32_t r = readNextMarker(); r != kOk) return r;
    const int32_t m = stDecoder->markerNext;
    switch (m) {
      case kMarkerSof0:
      case kMarkerSof1:
      case kMarkerSof2:
        return readFrameHeader();
      case 0xC4:
        if (const int32_t r = readHuffmanTables(); r != kOk) return r;
        definedDHT = true;
        break;
      case 0xDB:
        if (const int32_t r = readQuantizationTables(); r != kOk) return r;
        break;
      case 0xDD:
        if (const int32_t r = readRestartInterval(); r != kOk) return r;
        break;
      case 0xDA: {
        if (!definedDHT) LoadDefaultTables(1.0);
        const int32_t r = readScanHeader();
        // A picture held whole goes on to its next scan, up to the end marker. One decoded by
        // strips stops here, with the stream at the scan's coded data.
        if (r != kOk || !isProgressive) return r;
        break;
      }
      case 0xD9:
        return kOk;
      case 0xD8:
        return kStartInsideStream;
      case 0xCC:
        return kArithmeticTable;
      case 0xDC:
        return kNumberOfLines;
      case 0xDE:
        return kHierarchical;
      case 0xDF:
        return kExpand;
      case 0x01:
        return kTemporary;
      default:
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
          readApplicationSegment(m);
          break;
        }
        if (m >= 0xD0 && m <= 0xD7) return kRestartOutsideScan + (m - 0xD0);
        if (m == 0xC3) return kLossless;
        // The refused frame types get consecutive codes that skip 0xC4 and 0xCC, which have cases
        // of their own: 0xC5 to 0xCB give kLossless + 1 to + 7, and 0xCD to 0xCF give + 8 to + 10.
        if (m >= 0xC5 && m <= 0xCB) return kLossless + 1 + (m - 0xC5);
        if (m >= 0xCD && m <= 0xCF) return kLossless + 8 + (m - 0xCD);
        if (m >= 0xF0 && m <= 0xFD) return kJpgExtension + (m - 0xF0);
        return kUnexpectedMarker;
    }
  }
}

// An application or comment segment is skipped; the two that say how the samples are coded (a
// JFIF header, an Adobe marker with its colour transform) are noted first. A length below 2
// cannot be: the segment is taken as holding nothing, as other readers take it, rather than as
// 64 KiB that would swallow the picture.
void T_jpegDecoder::readApplicationSegment(int32_t _marker) {
  const int32_t body = std::max(readWord() - 2, 0);
  int32_t read = 0;
  if (_marker == 0xE0 && body >= 14) {  // identifier, version, units, densities, thumbnail size
    uint8_t id[6];
    for (uint8_t& b : id) b = static_cast<uint8_t>(std::max(readByte(), 0));
    read = 6;
    if (std::equal(id, id + 5, "JFIF")) {  // with its terminating 0
      colourMarkers.jfif = true;
      // The sixth byte is the major version. Another value than 1 is only noted; the header still
      // counts as JFIF.
      if (id[5] != 1) jfifVersionUnknown = true;
    }
  } else if (_marker == 0xEE && body >= 12) {
    // "Adobe", version, two flag words, the transform: 0 none (RGB, CMYK), 1 YCbCr, 2 YCCK.
    uint8_t head[12];
    for (uint8_t& b : head) b = static_cast<uint8_t>(std::max(readByte(), 0));
    read = 12;
    // Here "Adobe" has no terminating 0: five letters, two version bytes and two flag words of two
    // bytes each put the transform at index 11.
    if (std::equal(head, head + 5, "Adobe")) colourMarkers.adobeTransform = head[11];
  }
  // `read` becomes nonzero only once `body` is known to be larger, so this never seeks backwards.
  // A JFIF body of 14 bytes leaves 8 to skip; an unrecognised segment is skipped whole.
  oStream->Seek(body - read, TGIS_SeekOrigin::Current);
}

// Reads the frame's fields in stream order, checks them, then derives the MCU geometry and the
// buffer plan. It works once per decoder state: `bDetectedSOF` is set before the checks, so even
// after a refused header another one gives kSecondFrame.
int32_t T_jpegDecoder::readFrameHeader() {
  T_stDecoder& d = *stDecoder;
  if (d.bDetectedSOF) return kSecondFrame;
  d.bDetectedSOF = true;
  d.markerSOF = d.markerNext;
  isProgressive = d.markerSOF != kMarkerSof0;

  const int32_t length = readWord();
  const int32_t precision = std::max(readByte(), 0);
  if (precision != 8)
    return precision == 12 && isProgressive ? kPrecision12NotBaseline : kPrecisionNot8;
  d.iHeight = readWord();
  // The standard lets a height of 0 be supplied later by a DNL marker (0xDC). That marker is
  // refused too, so the height must be known here.
  if (d.iHeight == 0) return kHeightZero;
  d.iWidth = readWord();
  if (d.iWidth == 0) return kWidthZero;
  d.nComponentsFrame = std::max(readByte(), 0);
  const int32_t n = d.nComponentsFrame;
  if (n != 1 && n != 3 && n != 4) return kComponentCount;
  // The length can be checked only once the component count is known: 8 fixed bytes and 3 per
  // component, so 17 for three components.
  if (length != 8 + 3 * n) return kFrameLength;
  for (int32_t c = 0; c < n; ++c) {
    d.arComponent[c] = static_cast<uint8_t>(std::max(readByte(), 0));
    const int32_t sampling = std::max(readByte(), 0);
    // Horizontal factor in the high four bits, vertical in the low four: 0x21 means 2 across and 1
    // down.
    d.arHorzSampling[c] = sampling >> 4;
    d.arVertSampling[c] = sampling & 15;
    if (d.arHorzSampling[c] == 0 || d.arHorzSampling[c] > 4) return kHorizontalSampling;
    if (d.arVertSampling[c] == 0 || d.arVertSampling[c] > 4) return kVerticalSampling;
    const int32_t table = std::max(readByte(), 0);
    if (table > 3) return kQuantSelector;
    d.nQuantTableSel[c] = static_cast<uint8_t>(table);
  }

  // Only the first component may be sampled more finely; the layouts below depend on the others
  // having one block per MCU.
  for (int32_t c = 1; c < n; ++c)
    if (d.arHorzSampling[c] != 1 || d.arVertSampling[c] != 1) return kSamplingCombination;
  const int32_t h = d.arHorzSampling[0], v = d.arVertSampling[0];
  if (n == 1) {
    if (h != 1 || v != 1) return kSamplingCombination;
    d.layout = JpegLayout::Grey;
  } else if (h == 1 && v == 1) {
    d.layout = JpegLayout::Colour1x1;
  } else if (h == 1 && v == 2) {
    d.layout = JpegLayout::Colour1x2;
  } else if (h == 2 && v == 1) {
    d.layout = JpegLayout::Colour2x1;
  } else if (h == 2 && v == 2) {
    d.layout = JpegLayout::Colour2x2;
  } else {
    return kSamplingCombination;
  }

  const JpegLayoutInfo info = JpegLayoutOf(d.layout);
  d.imageFormat = info.imageFormat;
  d.arCols = info.mcuWidth;
  d.arRows = info.mcuHeight;
  // Rounds up to whole MCUs: with an MCU 16 wide, a width of 17 gives 32 and thus two MCUs across.
  // The row buffers use this width, not the picture's.
  d.iWidthR = (d.iWidth + info.mcuWidth - 1) / info.mcuWidth * info.mcuWidth;
  d.nHorzMcu = d.iWidthR / info.mcuWidth;
  d.nVertMcu = (d.iHeight + info.mcuHeight - 1) / info.mcuHeight;
  int32_t blocks = 0;
  for (int32_t c = 0; c < n; ++c) {
    // Blocks are numbered component after component. For 2x2 sampling with three components the
    // offsets are 0, 4 and 5, with 6 blocks and 384 coefficients per MCU.
    d.blockOffset[c] = blocks;
    blocks += d.arHorzSampling[c] * d.arVertSampling[c];
  }
  d.blocksPerMcu = blocks;
  d.nMcuSize = 64 * blocks;
  bytesPerPixel = jpeg_mcu_writer::StoredPixelBytes(d.layout, 1, n);
  bytesPerLine = static_cast<int64_t>(d.iWidthR) * bytesPerPixel;
  FScale = 1;
  d.fnWrite = writerFor(1);
  setTransforms(1);
  frameHeaderEnd = oStream->Position();
  // Must come last: the plan uses the MCU counts, `arRows` and `bytesPerLine` set above.
  return planMemory();
}

// Chooses the strip size and how many strips are buffered, and refuses pictures over the pixel or
// memory cap. A strip is one MCU row, or the whole picture when coefficients are kept. Only
// success sets `frameReady`, without which readScanHeader refuses a scan.
int32_t T_jpegDecoder::planMemory() {
  const T_stDecoder& d = *stDecoder;
  if (isProgressive) {
    stripHeight = d.iHeight;
    stripNo = 1;
  } else {
    stripHeight = d.arRows;
    stripNo = d.nVertMcu;
  }
  const int64_t pixels = static_cast<int64_t>(d.iWidth) * d.iHeight;
  if (pixels > FPixelCap) return kMemoryCap;
  const bool oneStrip = dormantMode == gisLayerDormantAgressive ||
                        pixels > static_cast<int64_t>(FMemoryThreshold) * 1000000;
  bufferedPartsNo = oneStrip ? 1 : stripNo;
  // Whole MCU rows: a strip of 50 rows with MCUs 16 high needs 64. The 64-bit cast keeps the size
  // products below from overflowing 32 bits.
  const int64_t rows = (static_cast<int64_t>(stripHeight) + d.arRows - 1) / d.arRows * d.arRows;
  arImagePartSize = rows * bytesPerLine;
  coefficientCount = isProgressive ? static_cast<int64_t>(d.nHorzMcu) * d.nVertMcu * d.nMcuSize : 0;
  // The least that must fit: one strip, two bytes per coefficient and a record for each strip. The
  // strips beyond the first are added only in the second test, and giving them up is not an error.
  const int64_t fixed = arImagePartSize + coefficientCount * 2 +
                        static_cast<int64_t>(stripNo) * static_cast<int64_t>(sizeof(StripRecord));
  if (fixed > FMemoryCap) return kMemoryCap;
  // When every strip would not fit under the cap, one buffered strip does.
  if (fixed + (bufferedPartsNo - 1) * arImagePartSize > FMemoryCap) bufferedPartsNo = 1;
  arImageSize = bufferedPartsNo * arImagePartSize;
  arRecords.assign(stripNo, StripRecord{});
  frameReady = true;
  return kOk;
}

// One segment may hold several tables, each a precision and id byte followed by 64 values in
// stream order. A length of 132 leaves 130 bytes, exactly two 8-bit tables.
int32_t T_jpegDecoder::readQuantizationTables() {
  int32_t remaining = readWord() - 2;
  // The smallest table takes 65 bytes, so 64 or fewer cannot hold another. Whatever is left over,
  // or a 16-bit table running past the length and making `remaining` negative, ends in
  // kQuantLength.
  while (remaining > 64) {
    const int32_t pqtq = std::max(readByte(), 0);
    const int32_t pq = pqtq >> 4, tq = pqtq & 15;
    if (pq > 1) return kQuantPrecision;
    if (tq > 3) return kQuantTableId;
    stDecoder->quantDefined[tq] = true;
    for (int32_t k = 0; k < 64; ++k) {
      const int32_t v = pq == 0 ? std::max(readByte(), 0) : readWord();
      if (v == 0) return kQuantZero;
      arQuantization[tq][k] = static_cast<uint16_t>(v);
    }
    remaining -= pq == 0 ? 65 : 129;
  }
  return remaining != 0 ? kQuantLength : kOk;
}

// Reads tables until the segment's length is used up exactly. A length under 2 or above 32769
// turns negative in the 16-bit cast and then fails the count check.
int32_t T_jpegDecoder::readHuffmanTables() {
  int32_t remaining = static_cast<int16_t>(readWord() - 2);
  while (remaining != 0) {
    const int32_t classId = std::max(readByte(), 0);
    const int32_t tableClass = classId >> 4, id = classId & 15;
    if (tableClass > 1) return kHuffmanClass;
    if (id > 3) return kHuffmanTableId;
    std::array<uint8_t, 17> counts{};
    int32_t sum = 0;
    for (int32_t k = 1; k <= 16; ++k) {
      counts[k] = static_cast<uint8_t>(std::max(readByte(), 0));
      sum += counts[k];
    }
    // The first test keeps the symbols within their 256-entry array. The second keeps `remaining`
    // from dropping below 0, which the loop's test against 0 needs in order to end.
    if (sum > 256 || sum > remaining - 17) return kHuffmanCounts;
    if (T_stHuffman::Oversubscribed(counts)) return kHuffmanOversubscribed;
    std::array<uint8_t, 256> symbols{};
    for (int32_t i = 0; i < sum; ++i) symbols[i] = static_cast<uint8_t>(std::max(readByte(), 0));
    // DC tables fill slots 0 to 3 and AC tables 4 to 7, so AC table 1 is slot 5. A redefinition
    // reuses the existing object.
    auto& table = stDecoder->arHuffman[tableClass * 4 + id];
    if (!table) table = std::make_unique<T_stHuffman>();
    table->Define(counts, symbols.data(), sum,
                  tableClass == 0 ? T_stHuffman::Use::Dc : T_stHuffman::Use::Ac);
    remaining -= sum + 17;
  }
  return kOk;
}

int32_t T_jpegDecoder::readRestartInterval() {
  if (readWord() != 4) return kRestartLength;
  // An interval of 0 turns restarts off. The countdown starts from the same value.
  stDecoder->nRestartInterval = readWord();
  stDecoder->nRestartPending = stDecoder->nRestartInterval;
  return kOk;
}

// Checks a scan against the frame, stores its selectors, then either leaves the coded data for
// later or decodes it at once. Frame header and quantisation tables must have been read before.
int32_t T_jpegDecoder::readScanHeader() {
  T_stDecoder& d = *stDecoder;
  if (!d.bDetectedSOF || !frameReady) return kScanBeforeFrame;
  if (++scansRead > kMaxScans) return kTooManyScans;
  const bool progressive = d.markerSOF == kMarkerSof2;
  const int32_t length = readWord();
  const int32_t ns = std::max(readByte(), 0);
  // A scan holds one component or all of them; two out of three is refused.
  if (ns != 1 && ns != d.nComponentsFrame) return kScanComponentCount;
  if (length != 6 + 2 * ns) return kScanLength;
  d.nScanComponents = ns;
  for (int32_t i = 0; i < ns; ++i) {
    const int32_t id = std::max(readByte(), 0);
    int32_t frameIndex = -1;
    for (int32_t c = 0; c < d.nComponentsFrame && frameIndex < 0; ++c)
      if (d.arComponent[c] == id) frameIndex = c;
    if (frameIndex < 0) return kScanComponentUnknown;
    d.nCurrComponent[i] = frameIndex;
    const int32_t tables = std::max(readByte(), 0);
    const int32_t td = tables >> 4, ta = tables & 15;
    // Baseline allows table ids 0 and 1 only, the other frame types 0 to 3.
    const int32_t limit = d.markerSOF == kMarkerSof0 ? 1 : 3;
    if (td > limit) return kDcTableSelector;
    if (ta > limit) return kAcTableSelector;
    d.nEntropyDestSelDC[i] = static_cast<uint8_t>(td);
    d.nEntropyDestSelAC[i] = static_cast<uint8_t>(ta);
    if (!d.quantDefined[d.nQuantTableSel[frameIndex]]) return kQuantTableUndefined;
  }
  const int32_t ss = std::max(readByte(), 0);
  if ((!progressive && ss != 0) || ss > 63) return kSpectralStart;
  const int32_t se = std::max(readByte(), 0);
  // A progressive scan starting at coefficient 0 may hold nothing else, so 0 to 0 and 1 to 5 pass
  // while 0 to 5 is refused. A sequential scan must cover 0 to 63.
  if ((!progressive && se != 63) || (progressive && ss == 0 && se != 0) || se < ss || se > 63)
    return kSpectralEnd;
  const int32_t a = std::max(readByte(), 0);
  const int32_t ah = a >> 4, al = a & 15;
  if ((!progressive && ah != 0) || ah > 13) return kApproxHigh;
  if ((!progressive && al != 0) || al > 13) return kApproxLow;
  // A sequential scan that names a table the stream leaves out takes the standard one, as
  // libjpeg does; a progressive one has none to take (libjpeg refuses it), and its codes are
  // found bad.
  for (int32_t i = 0; i < ns && !progressive; ++i) {
    defineMissingTable(0, d.nEntropyDestSelDC[i]);
    defineMissingTable(1, d.nEntropyDestSelAC[i]);
  }
  d.nSpectralSelStart = static_cast<uint8_t>(ss);
  d.nSpectralSelEnd = static_cast<uint8_t>(se);
  d.nApproxBitHi = static_cast<uint8_t>(ah);
  d.nApproxBitLo = static_cast<uint8_t>(al);
  // DC values are coded as differences, so each scan starts its predictions from 0.
  d.arLdc.fill(0);

  if (!isProgressive) {
    // With all components interleaved, every MCU can be finished as it is read, so decoding waits.
    // A single component of several cannot complete a pixel, so the picture is held whole instead.
    if (ns == d.nComponentsFrame) {
      scanState = ScanState::Ready;
      return kOk;
    }
    if (const int32_t r = switchToWholeImage(); r != kOk) return r;
  }
  return decodeScan();
}

// Fills an empty slot only, so a table from the stream is kept. There are no standard tables for
// ids 2 and 3, and those slots stay empty.
void T_jpegDecoder::defineMissingTable(int32_t _tableClass, int32_t _id) {
  auto& table = stDecoder->arHuffman[_tableClass * 4 + _id];
  if (table || _id > 1) return;
  const bool luminance = _id == 0;
  std::array<uint8_t, 17> counts{};
  const auto& bits = _tableClass == 0 ? (luminance ? jpeg_tables::kLuminanceDcCounts
                                                   : jpeg_tables::kDefaultDcCounts)
                                      : (luminance ? jpeg_tables::kLuminanceAcCounts
                                                   : jpeg_tables::kDefaultAcCounts);
  // The standard lists start at code length 1, whereas `counts` is indexed by the length itself,
  // so index 0 stays 0.
  std::copy(bits.begin(), bits.end(), counts.begin() + 1);
  table = std::make_unique<T_stHuffman>();
  if (_tableClass == 0) {
    table->Define(counts, jpeg_tables::kDefaultDcSymbols.data(),
                  static_cast<int32_t>(jpeg_tables::kDefaultDcSymbols.size()),
                  T_stHuffman::Use::Dc);
  } else {
    const auto& symbols =
        luminance ? jpeg_tables::kLuminanceAcSymbols : jpeg_tables::kDefaultAcSymbols;
    table->Define(counts, symbols.data(), static_cast<int32_t>(symbols.size()),
                  T_stHuffman::Use::Ac);
  }
}

void T_jpegDecoder::LoadDefaultTables(double _quality) {
  // Keeps readMarkers from loading the defaults again at the next scan.
  definedDHT = true;
  std::array<uint8_t, 17> counts{};
  std::copy(jpeg_tables::kDefaultDcCounts.begin(), jpeg_tables::kDefaultDcCounts.end(),
            counts.begin() + 1);
  for (int32_t id = 0; id < 2; ++id) {
    auto& table = stDecoder->arHuffman[id];
    if (!table) table = std::make_unique<T_stHuffman>();
    table->Define(counts, jpeg_tables::kDefaultDcSymbols.data(),
                  static_cast<int32_t>(jpeg_tables::kDefaultDcSymbols.size()),
                  T_stHuffman::Use::Dc);
  }
  std::copy(jpeg_tables::kDefaultAcCounts.begin(), jpeg_tables::kDefaultAcCounts.end(),
            counts.begin() + 1);
  for (int32_t id = 0; id < 2; ++id) {
    auto& table = stDecoder->arHuffman[4 + id];
    if (!table) table = std::make_unique<T_stHuffman>();
    table->Define(counts, jpeg_tables::kDefaultAcSymbols.data(),
                  static_cast<int32_t>(jpeg_tables::kDefaultAcSymbols.size()),
                  T_stHuffman::Use::Ac);
  }
  for (int32_t t = 0; t < 3; ++t) {
    for (int32_t k = 0; k < 64; ++k) {
      // Rounds to the nearest integer, then limits to 1 to 255: an entry of 15 at quality 0.5
      // becomes 8, and one that rounds to 0 becomes 1, since a step of 0 is not valid.
      const double v = std::floor(jpeg_tables::kDefaultQuantization[k] * _quality + 0.5);
      arQuantization[t][k] = static_cast<uint16_t>(std::clamp(v, 1.0, 255.0));
    }
    stDecoder->quantDefined[t] = true;
  }
}
