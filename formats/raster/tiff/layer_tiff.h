#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/tiff/tiff_decoder.h"
#include "formats/raster/tiff/tiff_records.h"
#include "foundation/shared_types.h"

class TGIS_CSCoordinateSystem;
namespace formats::tiff {
struct GeoKeyValues;
}

// The message of every TIFF file or page the layer cannot read.
inline constexpr const char* GIS_TIFF_UNSUPPORTED = "0997 Unsupported TIFF format";

// A TIFF or BigTIFF file of either byte order as a raster or grid layer. The directories of the
// file are either independent pages (one shown at a time, chosen through CurrentPage or the
// pixel parameters) or the levels of an overview pyramid of one image (the level decoded follows
// the displayed scale). A GeoTIFF is placed and given its coordinate system from its model tags
// and keys; a world file beside it wins over the model tags.
//
// The directory of a page is outside input: every count, offset and list is checked against the
// file before use and what does not fit refuses the page with GIS_TIFF_UNSUPPORTED.
class TGIS_LayerTIFF : public TGIS_LayerPixel {
 public:
  TGIS_LayerTIFF();
  ~TGIS_LayerTIFF() override;

  void SetUp() override;
  void SetCurrentPage(int32_t _value) override;
  double SetFileScale(double _dwidth, double _swidth) override;
  void Alive() override;
  void Dormant() override;

  // Whether the directories form an overview pyramid of one image.
  bool IsOverviewPyramid() const { return subViewsCount > 1; }
  // The GeoTIFF lines of the information text (empty for a plain TIFF).
  const std::string& FileInfoGeoTIFF() const { return FFileInfoGeoTIFF; }

  // Values under one pixel: a grid's value (false on no-data), or the stored samples of a
  // picture (blue, green, red for colour; the index or grey value for 8-bit pictures).
  bool GetPixelValues(const TPoint& _pixel, TGIS_DoubleArray& _values) override;
  int32_t ReadGridValues(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                         int32_t _count) override;

 protected:
  void PrepareBands() override;
  // Altitude zones are placed against the grid's range: a range still unknown is found first.
  void PrepareAltitudeMapZones() override;

  // Rows of the picture (layer_tiff_rows.cpp): colour rows in blue, green, red order, the
  // stored bytes of 1-, 4- and 8-bit pictures, and alpha of the pixels read last.
  void GetLineReader(T_GetLineFunc& _reader) override;
  int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;
  int32_t ReadAlphaLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;
  int32_t ReadPlanarLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);
  // Bytes of one stored row of one plane, from `_start` for `_count` bytes, as the file holds
  // them (decoded when compressed), crossing tiles from left to right; the bytes delivered.
  int64_t ReadStoredRow(uint8_t* _buffer, int32_t _row, int32_t _plane, int64_t _start,
                        int64_t _count);
  // Bytes of one stored row (or tile row) of one plane.
  int64_t StoredRowBytes() const;
  // Bytes of one stored pixel of a plane (0 for 1- and 4-bit pixels).
  int32_t StoredPixelBytes() const;
  // `_count` bytes of uncompressed strip or tile `_index` from file offset `_at`: what the
  // strip and the file hold, the rest zero (a short strip is noted as lost data).
  void ReadUncompressed(uint8_t* _buffer, int64_t _index, int64_t _at, int64_t _count);
  // One row from the decoder of its tile column and plane into `_buffer`.
  void DecodeStripLine(uint8_t* _buffer, int32_t _linenr, int32_t _plane, int64_t _position,
                       int64_t _count, int32_t _tilenr);
  // Planes of the page: 1 for chunky samples, one a sample for separate planes.
  int32_t PlaneCount() const;
  // Decoders a page keeps: one a tile column, for each plane, as the planes are read together
  // (planes read row by row through one decoder would restart its strips at every row).
  size_t DecoderCount() const;

  // Grids (layer_tiff_grid.cpp): the value rows of native grids, coloured through the ramp.
  int32_t ReadShadedLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override;
  // Colours `_pixels` values of gridLine from `_first` through the ramp, with the grid shadow of
  // row `_row`, into `_buffer`; the bytes delivered.
  int32_t ShadeLoadedRow(uint8_t* _buffer, int32_t _row, int32_t _first, int32_t _pixels);
  // 16-bit colour pictures shown as a grid of one band: that band's stored samples of columns
  // `_column` .. `_column` + `_count` - 1 of a row into gridLine (from index 0), as values and as
  // rows coloured through the ramp.
  void LoadGrid48Values(int32_t _row, int32_t _column, int32_t _count);
  int32_t ReadGrid48Values(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                           int32_t _count);
  int32_t ReadGrid48Line(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);
  // The stored 16-bit samples of columns `_column` .. `_column` + `_count` - 1 of a row in the
  // plane holding band `_band` into storedRow: the band's sample of pixel k lies at
  // k * `_stride` + `_offset`. The pixels read.
  int64_t LoadStored16(int32_t _row, int32_t _column, int32_t _count, int32_t _band,
                       int64_t& _stride, int64_t& _offset);
  // The first three stored samples of each pixel of a 16-bit colour picture, in file order.
  int32_t ReadRawSamples48(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                           int32_t _count);
  // Values of columns `_column` .. `_column` + `_count` - 1 of a grid row into gridLine (from
  // index 0); the whole row is kept as lineInBuffer.
  void LoadGridValues(int32_t _row, int32_t _column, int32_t _count);
  // The range of values from a fraction of the rows (not in (0, 1]: up to 300 rows).
  void PrepareMinMaxZ(double _fraction);

  // Directory reading (layer_tiff_directory.cpp).
  int32_t FindTag(uint16_t _tag) const;
  void ReadDirectory(int64_t _offset);
  // The first value of a present entry read by its type, or `_default` when it is absent.
  int64_t TagNumber(uint16_t _tag, int64_t _default) const;
  // The entry's values as unsigned numbers (SHORT, LONG, LONG8, BYTE), inline or at their
  // offset; at most `_max` of them.
  std::vector<uint64_t> TagNumbers(uint16_t _tag, size_t _max) const;
  std::vector<double> TagDoubles(uint16_t _tag, size_t _max) const;
  std::vector<uint8_t> TagBytes(uint16_t _tag, size_t _max) const;

  // Page reading (layer_tiff_page.cpp).
  void ReadPage(int32_t _page);
  void ReadColorMap(int64_t _count);
  void BuildOldJpegTables();
  void PrepareDecoders();
  void ReleasePage();
  // The divisor of 16-bit colour samples from a scan of rows (layer_tiff_sample_range.cpp).
  double ScanMaxSample16();

  // Opening, pages and overviews (layer_tiff.cpp).
  int32_t ScanDirectories();
  bool PreparePageScales();
  void SwitchPage(int32_t _value);

  // Information text (layer_tiff_info.cpp).
  void BuildFileInfo();

  // Georeference (layer_tiff_georeference.cpp, layer_tiff_geokeys.cpp).
  void ReadWorldFilesOfTiff();
  void ReadModelPlacement();
  void ReadGeoKeys();
  // The system the keys name or define, as their model type asks (layer_tiff_geokey_system.cpp);
  // null when they give none, or after RefuseGeoKeys. What was read otherwise than the keys
  // say (a damaged model type, an unknown datum, a code contradicting the keys' definition) is
  // noted as the layer's data fault.
  TGIS_CSCoordinateSystem* SystemOfKeys(formats::tiff::GeoKeyValues& _keys);
  // Leaves the page without a system and notes why its keys define none.
  void RefuseGeoKeys(const std::string& _reason);

  // File access at explicit positions, checked against the file size; the numbers come in the
  // file's byte order.
  int64_t FileSize() const;
  void ReadAt(int64_t _offset, void* _buffer, int64_t _count) const;
  uint16_t ReadU16At(int64_t _offset) const;
  uint32_t ReadU32At(int64_t _offset) const;
  uint64_t ReadU64At(int64_t _offset) const;
  void OpenFile();

  uint16_t headerEndian = 0;
  uint16_t headerConfirm = 0;
  uint32_t headerFirstIFD = 0;
  int64_t headerFirstIFD64 = 0;
  uint16_t headerBigTIFFOffsetsSize = 0;
  uint16_t headerBigTIFFConstant = 0;
  bool isValid = false;
  bool isCMYK = false;
  bool isCompressed = false;
  bool hDifferencing = false;
  bool floatDifferencing = false;  // byte planes of floating-point samples, differenced
  uint16_t fillOrder = 0;
  uint32_t faxOptions = 0;
  TGIS_CompressionType compressionType = gisCompressionTypeNone;
  bool bigEndian = false;
  bool alphaAssociated = false;
  int32_t extraSamples = 0;
  int32_t samplesPerPixel = 1;
  int32_t bitsPerSample = 8;
  double actualZoom = 1.0;
  int32_t actualBitWidth = 0;
  int32_t actualBitHeight = 0;
  int32_t subViewsCount = 1;
  std::vector<bool> validPagesTable;
  std::vector<double> pagesScales;
  std::vector<uint16_t> associatesPagesNo;
  std::vector<int64_t> associatesIFDOffset64;
  bool inSetUp = false;
  bool pagesReady = false;
  bool readingPage = false;
  std::vector<TGIS_FileTIFF_Tag64> listTag64;
  std::vector<TGIS_FileTIFF_StripInfo64> listStripInfo64;
  int32_t countStripInfo = 0;
  int32_t rowsPerStrip = 0;
  std::vector<std::unique_ptr<TGIS_FileTIFFDecoder>> fileDecoder;
  int32_t decodersPage = 0;
  bool isTiled = false;
  int32_t tileWidth = 0;
  int32_t tileLength = 0;
  int32_t tilesColumns = 1;
  int32_t tilesRows = 1;
  int32_t tilesPerImage = 0;
  double wordDivider = 1.0;
  TGIS_JPEGTable jpegTables;
  bool mustBuildOldJpegTables = false;
  int32_t componentsJpeg = 0;
  int32_t jpegZoom = 1;
  uint16_t subSampleHorizYCbCr = 0;
  uint16_t subSampleVertYCbCr = 0;
  bool isPlanar1 = true;
  bool isBigTIFF = false;
  bool likeGrid = false;
  int32_t gridBits = 0;
  bool signed16Bits = false;
  bool is64BitsGrid = false;
  bool mustPrepareMinMaxZ = false;
  int16_t imageOrientation = 1;
  bool hasTiePoint = false;
  bool pixelIsPoint = false;
  bool hasMaxSampleValue = false;
  std::string FFileInfoGeoTIFF;
  int32_t gridSampleFormat = 1;
  // Grid row cache: values of the row lineInBuffer (-1: none held), no-data already applied.
  std::vector<double> gridLine;
  int32_t lineInBuffer = -1;
  // Alpha of the pixels of the last colour row read.
  std::vector<uint8_t> lineAlphaBuffer;
  // Working bytes of one stored row.
  std::vector<uint8_t> storedRow;
};
