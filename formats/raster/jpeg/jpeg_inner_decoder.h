#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/jpeg/jpeg_bit_reader.h"
#include "formats/raster/jpeg/jpeg_frame_state.h"
#include "formats/raster/jpeg/jpeg_idct.h"
#include "formats/raster/jpeg/jpeg_ink.h"
#include "formats/raster/jpeg/jpeg_zeroed_buffer.h"
#include "foundation/object.h"
#include "foundation/shared_types.h"

class TGIS_BaseStream;

// The state of one JPEG decoding: the stream, the headers, the strip plan and buffers, and the
// records that let any strip of a baseline image be decoded without the ones before it.
//
// Baseline frames are decoded one MCU row (strip) at a time on demand; extended and progressive
// frames, and baseline frames whose scans are not interleaved, are decoded whole through a
// coefficient store. Bad data never raises: the parse returns a result code (jpeg_result).
class T_jpegDecoder : public TGIS_ObjectDisposable {
 public:
  static constexpr int32_t kDefaultMemoryThreshold = 12;
  // A header claims any size in a few bytes: frames beyond these caps are refused (result 87)
  // before anything is allocated or decoded, as the picture loader refuses its pictures.
  static constexpr int64_t kDefaultMemoryCap = int64_t{256} << 20;
  static constexpr int64_t kDefaultPixelCap = int64_t{64} << 20;
  // Scans a frame may have: a progressive picture needs a few dozen at most, and each costs a
  // pass over the picture's coefficients, so a stream of thousands is refused (result 88).
  static constexpr int32_t kMaxScans = 1000;
  // Every sample of a block without coefficients: what the picture holds where data is missing.
  static constexpr uint8_t kEmptyBlockSample = 128;

  T_jpegDecoder();
  ~T_jpegDecoder() override;

  void LoadFromFile(const std::string& _path);
  void LoadFromStream(TGIS_BaseStream& _strm);
  int32_t Initialize(TGIS_LayerDormantMode _mode);
  int32_t Reinitialize(TGIS_LayerDormantMode _mode);
  void LoadDefaultTables(double _quality);
  int32_t Width() const { return stDecoder->iWidth; }
  int32_t Height() const { return stDecoder->iHeight; }
  int32_t DecodeLine(uint8_t* _buffer, int32_t _line, int32_t _lskip, int32_t _pixels);
  void Alive();
  void Dormant();

  int32_t Scale() const { return FScale; }
  void SetScale(int32_t _value);
  int32_t MemoryThreshold() const { return FMemoryThreshold; }
  void SetMemoryThreshold(int32_t _value) { FMemoryThreshold = _value; }
  // Bytes that the buffers of one frame may take at most; a larger frame gives result 87.
  int64_t MemoryCap() const { return FMemoryCap; }
  void SetMemoryCap(int64_t _value) { FMemoryCap = _value; }
  // Pixels a frame may hold at most; a larger frame gives result 87.
  int64_t PixelCap() const { return FPixelCap; }
  void SetPixelCap(int64_t _value) { FPixelCap = _value; }
  // What a row conversion does with the three stored samples (jpeg_row_converter.h). Until a
  // caller sets it, the stream's own markers decide (storedColourConversion).
  void SetComponentsJpeg(int32_t _value) {
    FComponentsJpeg = _value;
    componentsJpegSet = true;
  }
  void SetDecodeMode(int32_t _value) { FDecodeMode = _value; }
  // Whether the inks of a four-component frame are stored as they are (the strips of a TIFF
  // page) rather than inverted, as standalone files hold them.
  void SetPlainInks(bool _value) { plainInks = _value; }
  bool JpegInitialized() const { return !arRecords.empty() && arRecords[0].known; }

  // What stopped the header and scan reading that the last decode started (0 for none or EOI);
  // DecodeLine itself only returns bytes.
  int32_t DecodeResult() const { return decodeResult; }
  // True when the coded data ended before the picture did (a cut file): the rows decoded so far
  // are kept and the rest is filled with the mid-grey of blocks without coefficients.
  bool DataEndedEarly() const { return dataEndedEarly; }
  // True when a scan's data runs to the end of the stream with no marker after it: the file was
  // cut after its last coded unit (the end marker is missing).
  bool EndMarkerMissing() const { return endMarkerMissing; }
  // True when bytes that belong to no segment stood between two and were passed over: the
  // picture is decoded, but the stream is damaged.
  bool StrayBytesSkipped() const { return strayBytesSkipped; }
  // True when a JFIF header names a major version other than 1 (the only one there is): a
  // damaged header; the picture is decoded as the frame says.
  bool JfifVersionUnknown() const { return jfifVersionUnknown; }
  // True when the coded data was found damaged while decoding: bits that are no code of their
  // table, a restart marker missing or out of turn where the interval puts one, bytes left
  // between the end of a scan's data and the marker after it, or a coefficient whose dequantised
  // value no 8-bit picture has (the transforms limit it). The picture is decoded as far as it
  // goes.
  bool EntropyDataDamaged() const {
    return stDecoder->reader.BadCode() || restartMissing || bytesAfterScan ||
           coefficientsOutOfRange;
  }
  // The first picture row (at full size) that damage or an early end of the coded data reaches:
  // the rows above it are decoded from the coded data as it stands (damage that went unnoticed
  // before decodes as valid codes do). That is the top of the MCU row where the decoding found
  // it, or the row above where chroma is interpolated down the picture; 0 when the decoding
  // stopped or the stream ended outside a scan's data (the scans after it are missing from every
  // row), the picture's height for damage past its last coded unit, -1 when none was found.
  int32_t FirstDamagedRow() const;
  // MCUs (and, in scans of one component, blocks) taken from the coded data so far.
  int64_t CodedUnitsDecoded() const { return codedUnitsDecoded; }
  // Strips the image buffer holds at once.
  int32_t BufferedPartsNo() const { return bufferedPartsNo; }
  // Rows of one strip.
  int32_t StripHeight() const { return stripHeight; }

 private:
  // Where a strip's entropy-coded data begins and the decoding state there.
  struct StripRecord {
    bool known = false;
    JpegBitReader::State bits;
    std::array<int32_t, 4> ldc{};
    int32_t restartPending = 0;
    int32_t nextRestartMarker = 0;
    bool ranOut = false;        // inside an interval whose data has ended
    bool scanDataOver = false;  // no later interval can resume
  };
  enum class ScanState { NotRead, Ready, Failed };

  // Header parsing (jpeg_header_parser.cpp).
  int32_t readMarkers(bool _startCheck);
  int32_t readNextMarker();
  int32_t readFrameHeader();
  int32_t readHuffmanTables();
  // Defines Huffman table `_id` (0 or 1) of the class (0 DC, 1 AC) from the standard tables,
  // luminance for 0 and chrominance for 1, where the stream has not defined it: a sequential scan
  // that names a table the stream leaves out (as motion pictures' frames do) is read as libjpeg
  // reads it.
  void defineMissingTable(int32_t _tableClass, int32_t _id);
  int32_t readQuantizationTables();
  int32_t readRestartInterval();
  int32_t readScanHeader();
  int32_t readByte();
  int32_t readWord();
  void readApplicationSegment(int32_t _marker);
  // The conversion the stream's markers and component identifiers call for: 2 (the samples are
  // red, green and blue, written reversed) for a three-component frame that an Adobe marker
  // says is untransformed or whose components are named 'R', 'G', 'B' without a JFIF header,
  // else 0 (YCbCr).
  int32_t storedColourConversion() const;
  // What the samples of a four-component frame are (None for the others): ink amounts when the
  // Adobe marker is missing or says 0, else YCCK; plain or inverted as SetPlainInks says.
  JpegInk ink() const;
  // The MCU writer at `_step` for the frame's layout and, in four-component frames, its inks.
  T_fnWrite writerFor(int32_t _step) const;
  int32_t planMemory();
  void forgetFrame();
  // Whether the frame's first scan codes all its components, read ahead without decoding
  // (true when no scan header can be found: the decoding then reports what is wrong).
  bool firstScanInterleaved();
  int32_t parseToFrame();

  // Entropy decoding (jpeg_entropy_decoding.cpp).
  const T_stHuffman& huffman(int32_t _index) const {
    const auto& table = stDecoder->arHuffman[_index];
    return table ? *table : emptyHuffman();
  }
  static const T_stHuffman& emptyHuffman();
  // Returns a zig-zag index at or past the block's last non-zero coefficient stored (0 when only
  // DC is stored), as the transforms take it.
  // The coefficients are stored as they are in zig-zag order, or with kDequantized multiplied by
  // `_quantization` and limited as the transforms do, at their transposed natural places. Only
  // the first kKept in zig-zag order are stored; the others are read past.
  template <bool kDequantized, int32_t kKept = 64>
  int32_t decodeSequentialBlock(int32_t* _block, int32_t _component, int32_t _scanIndex,
                                const uint16_t* _quantization);
  // decodeSequentialBlock keeping `_kept` coefficients (1 or 64), dequantised or not (then
  // `_quantization` is not read).
  using T_fnBlockDecoder = int32_t (T_jpegDecoder::*)(int32_t* _block, int32_t _component,
                                                      int32_t _scanIndex,
                                                      const uint16_t* _quantization);
  static T_fnBlockDecoder keptBlockDecoder(int32_t _kept, bool _dequantized);
  int32_t decodeProgressiveBlock(int16_t* _block, int32_t _component, int32_t _scanIndex);
  bool restartDue(int64_t _unit, int64_t _lastUnit);
  // Passes the restart marker due after an interval, or resynchronises on the markers found
  // where it is missing or out of turn (noting the damage).
  void processRestart();
  // The next marker from the reader's position, its code (-1 at the end of the stream), with the
  // reader past it and `_at` on it; bytes passed over to reach it are noted as damage.
  int32_t findMarker(JpegBitReader::State& _at);
  int32_t decodeScan();
  int32_t decodeScanMCUs();
  int32_t decodeScanComponent();
  // A scan of a frame decoded whole touched MCU row `_mcuRow`.
  void noteRowReached(int64_t _mcuRow);
  void decodeStrip(int32_t _strip);
  // Fills the strip buffer from MCU column `_column` to the end of its rows with what blocks
  // without coefficients give.
  void fillStrip(int32_t _column);
  StripRecord recordHere() const;
  void resumeAt(const StripRecord& _record);

  // Reconstruction (jpeg_reconstruction.cpp).
  // `_dequantized`: arMcu holds the blocks as decodeSequentialBlock<true> stores them, for the
  // transforms' twins (both set).
  void renderMcu(const int32_t* _mcu, int64_t _offset, bool _dequantized);
  // Places the MCU's stored blocks (zig-zag order) in arMcu as decodeSequentialBlock<true>
  // stores them, with their last places in arMcuLast.
  void dequantizeMcu(const int16_t* _stored);
  void renderWholeImage();
  // Notes coefficientsOutOfRange, and MCU row `_mcuRow` as the first damaged one, when a
  // coefficient of the stored MCU, which lies above the rows found damaged so far, dequantises
  // past what the transforms take.
  void noteCoefficientRange(const int16_t* _stored, int32_t _mcuRow);
  void continueDecoding();
  int32_t switchToWholeImage();
  void markWholeImageStart();
  int32_t readerWindow() const;
  // The strip buffer at the current scale (the picture is stored at its reduced size): bytes of
  // a stored pixel, of a stored row, and of one strip's slot.
  int32_t storedPixelBytes() const;
  int64_t storedLineBytes() const;
  int64_t storedPartSize() const;
  // Offset of MCU column `_column` inside a stored strip.
  int64_t storedMcuColumn(int32_t _column) const;
  // Whether rows are handed out with their subsampled chroma interpolated as libjpeg does by
  // default: frames of three or four components subsampled across (4:2:2, 4:2:0; more than two
  // chroma samples wide) or down (4:4:0), where the stored rows keep the chroma subsampled.
  bool fancyUpsampling() const;
  // The stored row of picture row `_line` (a full-size row number), decoding its strip where it is
  // not held (a strip of its own slot, or the neighbour strip beside a single slot) without
  // disturbing the current strip.
  const uint8_t* storedRowOf(int32_t _line);

  int32_t FScale = 1;
  int32_t FMemoryThreshold = kDefaultMemoryThreshold;
  int64_t FMemoryCap = kDefaultMemoryCap;
  int64_t FPixelCap = kDefaultPixelCap;
  std::unique_ptr<T_stDecoder> stDecoder;
  int32_t FComponentsJpeg = 0;
  bool componentsJpegSet = false;
  // The markers before the first scan that tell how the samples are coded.
  struct ColourMarkers {
    bool jfif = false;
    int32_t adobeTransform = -1;  // -1: no Adobe marker
  };
  ColourMarkers colourMarkers;
  bool plainInks = false;
  int32_t FDecodeMode = 1;
  std::vector<int32_t> arMcu;
  // Per block of arMcu: the zig-zag index past which its coefficients are all zero.
  std::array<int32_t, 10> arMcuLast{};
  std::vector<uint8_t> mcuSamples;
  std::array<std::array<uint16_t, 64>, 4> arQuantization{};
  JpegZeroedBuffer<uint8_t> arImage;
  int64_t arImageSize = 0;
  int64_t arImagePartSize = 0;
  std::vector<int32_t> arPartsScales;
  // Beside a single strip slot: the strip above or below it that interpolated chroma reaches
  // into, at neighbourScale (-1: none). Reading down, the two buffers change places.
  JpegZeroedBuffer<uint8_t> arNeighbour;
  int32_t neighbourStrip = -1;
  int32_t neighbourScale = 0;
  int32_t bufferedPartsNo = 0;
  int64_t nPartOffset = 0;
  JpegZeroedBuffer<int16_t> arCoefficient;
  int64_t coefficientCount = 0;
  int32_t bytesPerPixel = 2;
  int64_t bytesPerLine = 0;
  int32_t nPart = -1;
  std::vector<StripRecord> arRecords;
  std::unique_ptr<TGIS_BaseStream> oStream;
  int32_t stripHeight = 0;
  int32_t stripNo = 0;
  bool isProgressive = false;  // decoded whole: extended, progressive, non-interleaved baseline
  TGIS_LayerDormantMode dormantMode = gisLayerDormantOff;
  bool definedDHT = false;
  // The transforms of the first component and of the others: at a reduced scale 4:2:0 chroma
  // keeps one more level of detail than the scale (jpeg_mcu_writer::IdctStep).
  T_fnIdct decodeIdct = nullptr;
  T_fnIdct decodeIdctChroma = nullptr;
  // Their twins that take blocks dequantised by the decoder; null where one has none.
  T_fnIdctDequantized decodeTwin = nullptr;
  T_fnIdctDequantized decodeTwinChroma = nullptr;
  // Coefficients in zig-zag order that the transforms of the first component and of the others
  // are given (the rest are read past): 1 for a transform that reads the DC term alone, else 64.
  int32_t kept = 64;
  int32_t keptChroma = 64;
  void setTransforms(int32_t _scale);
  bool frameReady = false;  // a frame header was read and planned without error
  ScanState scanState = ScanState::NotRead;
  bool firstScanLooked = false;
  bool firstScanAll = true;
  int64_t frameHeaderEnd = 0;
  int32_t decodeResult = 0;
  // Strips from this one on lie past the end of the coded data: they are filled, not decoded.
  int32_t firstFilledStrip = INT32_MAX;
  // MCU rows of a frame decoded whole that some scan reached; the rows below are filled.
  int32_t wholeImageRowsReached = 0;
  int64_t codedUnitsDecoded = 0;
  bool dataEndedEarly = false;
  bool strayBytesSkipped = false;
  bool jfifVersionUnknown = false;
  bool restartMissing = false;
  // The scan's data ended for good where a restart was due (the stream's end or another
  // marker): no later interval of the scan can resume.
  bool scanDataOver = false;
  bool bytesAfterScan = false;
  bool endMarkerMissing = false;
  bool coefficientsOutOfRange = false;
  // The number (0-7) the next restart marker of the scan must carry.
  int32_t nextRestartMarker = 0;
  int32_t scansRead = 0;
  // Clears the notes of damage in the coded data, for a decoding from its start.
  void forgetEntropyDamage();
  // Notes MCU row `_mcuRow` as damaged when damage has been found in the coded data and none was
  // noted before in this pass over it (a baseline frame's strips are one pass, each scan of a
  // frame decoded whole is one, which sees only its own damage): the least row noted stands.
  void noteDamageRow(int64_t _mcuRow) {
    if (passDamageNoted || !(dataEndedEarly || EntropyDataDamaged())) return;
    passDamageNoted = true;
    const auto at = static_cast<int32_t>(
        std::min<int64_t>(_mcuRow * stDecoder->arRows, stDecoder->iHeight));
    firstDamagedRow = firstDamagedRow < 0 ? at : std::min(firstDamagedRow, at);
  }
  bool passDamageNoted = false;
  int32_t firstDamagedRow = -1;
  // After a baseline frame's last MCU: whether bytes stand before the marker that follows, or
  // the stream ends there, or inside a segment after it, without the end marker.
  void checkScanEnd();
};
