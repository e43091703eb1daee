#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/raster/tiff/tiff_decode_state.h"
#include "formats/raster/tiff/tiff_lzw_table.h"
#include "foundation/object.h"

class TGIS_JPEGDecoder;
class TiffStripInflater;
class TGIS_MemoryStream;
namespace foundation {
class ZlibInflater;
}

// Turns the compressed strips or tiles of one TIFF page into plain rows, one row per call; each
// call leaves exactly one row in tds.LineBuffer. The layer fills `tds`, calls SetUp, then asks
// for rows by number: a stripped image passes the image row and tile -1, a tiled one the row
// within the tile and the tile's index in the strip list. Rows asked in order decode each strip
// once; an earlier row restarts its strip.
//
// Damaged data never reads outside the strip: it ends the row, and the rest of the row is zero.
// The first strip or tile that could not be read whole is named in Fault for the layer to report.
class TGIS_FileTIFFDecoder : public TGIS_ObjectDisposable {
 public:
  TGIS_FileTIFFDecoder();
  ~TGIS_FileTIFFDecoder() override;

  // Raises EGIS_Exception (unsupported feature) for a fax coding the decoder does not read:
  // Group 3 with two-dimensional rows, or either group with uncompressed mode.
  void SetUp();
  void ResetPackLineTable();

  // Return the row's byte count, or 0 when damaged data cut the row short.
  int32_t LZWDecodeLine(int32_t _linenr, int32_t _tilenr);
  int32_t PackBitsDecodeLine(int32_t _linenr, int32_t _tilenr);
  // A damaged stream raises EGIS_Exception ("0031 ...").
  int32_t ZLIBDecodeLine(int32_t _linenr, int32_t _tilenr);
  int32_t JpegDecodeLine(int32_t _linenr, int32_t _tilenr);

  // Fax codings address strips only: `_linenr` is the image row. Return 1.
  int32_t HuffmanRLEDecodeLine(int32_t _linenr);
  int32_t Group3DecodeLine(int32_t _linenr);
  int32_t Group4DecodeLine(int32_t _linenr);

  // What a decoder reading ahead (tds.ReadAhead) reads at once, at most.
  static constexpr int64_t kReadAheadBytes = 256 * 1024;

  // Bytes a Deflate decoder holds for one whole inflated strip of such a page (0: it inflates
  // every strip piece by piece).
  static uint64_t InflatedStripBytes(uint32_t _rowsPerStrip, int64_t _totalRows,
                                     uint32_t _rowBytes);

  // Rows of JPEG strips and tiles are delivered reduced by `_scale` (1, 2, 4 or 8; other values
  // as the JPEG decoder takes them), whatever a strip's own coding allows; the scale in force.
  int32_t JpegScale(int32_t _scale);
  void ComponentsJpeg(int32_t _componentsJpeg);

  // The first strip or tile whose data ended early or could not be decoded, as a message that
  // names it and says what was lost; empty while every one read was whole.
  const std::string& Fault() const { return fault; }

  TGIS_FileTIFFDecodeState tds;

 private:
  struct StripRow {
    uint32_t strip = 0;
    int32_t row = 0;    // row within the strip or tile
    int32_t first = 0;  // image row of the strip's first row (0 for tiles)
  };
  StripRow locate(int32_t _linenr, int32_t _tilenr) const;
  // Keeps the first fault: "strip N" (or "tile N") followed by `_what`.
  void noteFault(uint32_t _strip, std::string_view _what);
  std::string fault;
  // Points tds.StartOffset/TiffRawCC at `strip`, the count cut to what the file holds.
  void addressStrip(uint32_t strip);
  int64_t fileSize = 0;  // of the stream, when a strip was last addressed
  // Index in ReadBuffer of file offset tds.Position, reading the strip first when needed.
  int64_t GetStripData();
  // Bytes stored least significant bit first come back most significant bit first.
  void fromFillOrder(uint8_t* _bytes, int64_t _count) const;
  // Horizontal differencing, then the RGB to BGR swap of 3-byte pixels, into tds.LineBuffer:
  // from _source when given (a row of the same size), else in place.
  void finishRow(bool predicted, const uint8_t* _source = nullptr);
  // A row wholly past its strip's data: zero, whatever the predictor or byte order. The buffer
  // is cleared once for a run of such rows, never decoded row by row.
  void fillPastData();
  bool lineZero = false;  // tds.LineBuffer holds the zero row of fillPastData
  std::vector<uint8_t> floatPlanes;  // work space of the floating-point predictor

  // LZW
  void lzwRestart();
  bool lzwDecodeRow();
  // The data of the strip ended (or broke) before the row being asked for.
  bool lzwDry() const { return lzw.Ended || lzw.Aborting; }
  TGIS_FileTIFFLZWDec lzw;

  // PackBits: the run that crossed the end of the last row decoded, carried into the next.
  struct PackBitsCarry {
    int64_t next = 0;     // file offset of the next header byte
    int32_t count = 0;    // bytes of the run still to come
    bool repeat = false;
    uint8_t value = 0;
    bool valid = false;   // the cursor stands at row CurStripLine + 1 of CurStrip
  };
  void packBitsRecord(int32_t linenr, int64_t offset, uint32_t strip);
  PackBitsCarry packBits;

  // Deflate: the strip inflated whole (inflatedRows > 0), or the stream inflated piece by piece.
  bool inflateWholeStrip(const uint8_t* _compressed, int64_t _count);
  std::unique_ptr<TiffStripInflater> stripInflater;
  std::vector<uint8_t> inflatedStrip;
  int64_t inflatedRows = 0;
  int64_t dataRows = 0;  // whole rows the stream of the inflated strip gave
  bool inflateEnded = false;  // the stream inflated piece by piece gave its last byte
  std::unique_ptr<foundation::ZlibInflater> zDecompStream;

  // JPEG
  std::unique_ptr<TGIS_MemoryStream> jpgStream;
  std::unique_ptr<TGIS_JPEGDecoder> jpegDecoder;
  int32_t jpegZoom = 1;
  bool jpegReady = false;  // the loaded strip's header was read
  std::vector<uint8_t> jpegRow;  // a full-size row of a strip that cannot be decoded reduced

  // Fax working state. Rows are held as alternating white and black run lengths.
  enum class FaxCoding { HuffmanRLE, Group3, Group4 };
  enum class FaxRun { Decoded, Exhausted, Unexpected };
  // A code word that is no code, or that places a change where none can be, was met in the row.
  bool faxDamaged = false;
  int32_t faxDecodeLine(int32_t _linenr, FaxCoding coding);
  bool faxNeedBits(int32_t n);
  void faxDropBits(int32_t n);
  bool faxRunsFull() const;
  void faxAppendRun(int64_t x);
  void faxAdvanceB1();
  int64_t faxNextRef();
  void faxCompleteRuns();
  FaxRun faxDecodeRun(bool white);
  bool faxDecodeRow1D();
  int32_t faxDecodeRow2D();
  void faxCutRuns();
  void faxRunsToBits();
  int64_t a0 = 0;
  int64_t lastx = 0;
  uint32_t bitACC = 0;
  int32_t bitsAvail = 0;
  int64_t runLength = 0;
  int64_t cp = 0;       // ReadBuffer index of the next byte
  int64_t ep = 0;       // ReadBuffer index past the strip's bytes
  size_t pax = 0;       // runs of the row being decoded (in tds.CurRuns)
  int64_t b1 = 0;
  size_t pbx = 0;       // next reference run (in tds.RefRuns)
  bool faxLoaded = false;
  std::array<uint8_t, 256> revTab{};
};
