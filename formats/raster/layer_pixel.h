#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/colour.h"
#include "foundation/pixel_buffer.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "foundation/stream.h"
#include "platform/gdi/screen_geometry.h"
#include "viewer/layers/layer_abstract.h"

class TGIS_ParamsSectionPixel;
class TGIS_FileTAB;
class TGIS_ShapePolygon;
class T_TransClass;

// What set-up found out about a layer's source, filled once.
class TGIS_PixelFileInfo {
 public:
  int32_t BitsPerPixel = 0;
  int32_t BandsNumber = 0;
  bool GridImage = false;
  bool GrayScaleImage = false;
};

// One palette entry as a picture's palette stores it: blue, green, red and a spare byte.
struct TGIS_PaletteEntry {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;
};

// How a format layer describes the line it hands on for drawing: its size, bits per pixel and
// the bytes of pixel data.
struct TGIS_PixelLineInfo {
  int32_t Size = 40;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Planes = 1;
  int32_t BitCount = 24;
  int64_t SizeImage = 0;
};

// One parsed altitude zone: grid values from MinVal to MaxVal are shown in RGB (a colour,
// $BBGGRR, as the zone text gives it).
struct TGIS_AltitudeZone {
  double MinVal = -3.4e38;
  double MaxVal = 3.4e38;
  TGIS_Color RGB = 0;
};

// One stop of a colour map: a colour at a position in percent (0 to 100) of a value range.
struct TGIS_ColorMap {
  double Index = 0;
  TGIS_Color RGB = 0;
};

// The reader through which a format layer delivers source rows: fills `_buffer` with `_bytes`
// bytes of row `_linenr` starting at byte `_start` of the row; the number of bytes written.
using T_GetLineFunc =
    std::function<int32_t(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes)>;

// The base of every raster and grid layer. A format layer opens its file, describes the picture
// (size, bits, bands, palette, pages), reads its georeference (ReadWorldFiles) and then runs
// this base's SetUp, which fills in what is missing and places the picture.
//
// Two frames are in play. The image plane is an axis-parallel frame in map units in which the
// picture is an upright rectangle: column c, row r lies at X = XMin + scaleX·(c + 0.5),
// Y = YMax + scaleY·(r + 0.5), scaleX > 0 > scaleY; `Extent` is kept in it. The map is the layer's
// coordinate system proper; a mirrored or rotated world file carries the plane onto the map
// (PlaneToMap) and back (MapToPlane).
//
// Set-up also prepares the line reader and the band mapping, colour corrections and zones from
// the pixel parameters; rows, values and pixel queries are read through them. Drawing and
// warping are added by the raster subsystem's later parts.
class TGIS_LayerPixel : public TGIS_LayerAbstract {
 public:
  TGIS_LayerPixel();
  ~TGIS_LayerPixel() override;

  // Properties.
  const std::string& PathTAB() const { return FPathTAB; }
  void SetPathTAB(const std::string& _value) { FPathTAB = _value; }
  void SetTablePath(const std::string& _path) override { FPathTAB = _path; }
  int32_t BitWidth() const { return FBitWidth; }
  int32_t BitHeight() const { return FBitHeight; }
  int32_t CellWidth() const { return FCellWidth; }
  int32_t CellHeight() const { return FCellHeight; }
  int32_t BandsCount() const { return FBandsCount; }
  int32_t PagesCount() const { return FPagesCount; }
  int32_t CurrentPage() const { return FCurrentPage; }
  bool IsGridImage() const { return FIsGridImage; }
  bool IsNativeGridImage() const { return FIsNativeGridImage; }
  float MinHeight() const { return FMinZ; }
  void SetMinHeight(float _value) { FMinZ = _value; }
  float MaxHeight() const { return FMaxZ; }
  void SetMaxHeight(float _value) { FMaxZ = _value; }
  float NoDataValue() const { return FNoDataValue; }
  void SetNoDataValue(float _value) { FNoDataValue = _value; }
  int32_t GridBand() const { return FGridBand; }
  void SetGridBand(int32_t _value) { FGridBand = _value; }
  bool ExtraFill() const { return FExtraFill; }
  void SetExtraFill(bool _value) { FExtraFill = _value; }
  int32_t MemoryThreshold() const { return FMemoryThreshold; }
  void SetMemoryThreshold(int32_t _value) { FMemoryThreshold = _value; }
  bool Antialias() const { return FAntialias; }
  // Whether the layer is always to be drawn through the viewer's cached path (a picture with
  // an alpha channel).
  bool ForceCachedMode() const { return forceCachedMode; }
  const TGIS_PixelFileInfo& PixelFileInfo() const { return *FPixelFileInfo; }
  // The rectification's cutting polygon as well-known text; empty when none.
  const std::string& CuttingPolygonWKT() const { return FCuttingPolygonWKT; }
  // The polygon (in the image plane) outside which the picture is not drawn; null when none.
  const TGIS_ShapePolygon* CuttingPolygon() const { return FCuttingPolygon.get(); }
  void SetCuttingPolygon(std::unique_ptr<TGIS_ShapePolygon> _polygon);

  // Map units per pixel along the plane's axes; 0 until a georeference is known.
  double ScaleX() const { return scaleX; }
  double ScaleY() const { return scaleY; }
  // Whether a mirrored or rotated world file carries the plane onto the map.
  bool BaseRotation() const { return baseRotation; }

  // Virtual operations of the pixel layer.
  // The current style section, which in a pixel layer is always a pixel section.
  virtual TGIS_ParamsSectionPixel& GetParams() const;
  virtual void SetIsGridImage(bool _value);
  // The base keeps smoothing off; formats that can smooth their scaling override it.
  virtual void SetAntialias(bool _value);
  // A format with pages or overviews overrides it; the base has one page.
  virtual void SetCurrentPage(int32_t _value);
  // Chooses the decoding scale for a displayed width; the zoom that results. The base decodes at
  // full size and gives 1.
  virtual double SetFileScale(double _dwidth, double _swidth);
  void SetCurrentFileScale(double _dwidth, double _swidth) { SetFileScale(_dwidth, _swidth); }
  // A source that delivers data late is asked for a rectangle and tells when it is there; the
  // base's data is always there.
  virtual void StartAreaRead(const TRect& _rect);
  virtual void CheckAreaRead(bool _interrupted, bool& _ready, bool& _pending);

  // Places the picture from the six values of a world file in file order: x scale, y rotation
  // term, x rotation term, y scale, map x and map y of the centre of the upper-left pixel. Values
  // that are not finite, or rotation terms that divide by zero, leave the layer without a
  // georeference (it is then placed in pixel units by SetUp).
  void SetWorld(double _a, double _d, double _b, double _e, double _c, double _f);

  // The image plane and the map (see above).
  TGIS_Point PlaneToMap(const TGIS_Point& _ptg) const;
  TGIS_Point MapToPlane(const TGIS_Point& _ptg) const;
  TGIS_Extent PlaneToMapExtent(const TGIS_Extent& _extent) const;
  TGIS_Extent MapToPlaneExtent(const TGIS_Extent& _extent) const;

  // --- Drawing on the viewer -------------------------------------------------------------
  // OnPaintLayer when assigned, else Draw; nothing while the viewer's zoom is 0.
  void Paint() override;
  // Draws the part of the layer under the viewer's clip rectangle.
  bool Draw() override;
  // Draws the part of the layer inside `_extent` (viewer's units) in horizontal bands; True
  // when at least one band reached the device.
  bool DrawExtent(const TGIS_Extent& _extent);
  // Whether the layer's and the viewer's systems both have EPSG codes, and they differ.
  bool CSDiffersFromViewer() const;
  bool IsViewerRotated() const;

  // Layer base overrides.
  bool IsPixelLayer() const override { return true; }
  void SetExtent(const TGIS_Extent& _value) override;
  void SetUp() override;
  void ReadConfigKeys(TGIS_Ini& _ini) override;
  void WriteConfigKeys(TGIS_Ini& _ini) override;
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}
  bool MustSave() override { return false; }
  bool MustSaveData() override { return false; }
  void RecalcExtent() override {}
  void RecalcProjectedExtent() override;
  // Re-opens the source closed by Dormant: the caller's stream rewound, else the file at Path.
  void Alive() override;
  // Closes the source file (a caller's stream stays open); georeference and tables stay.
  void Dormant() override;

  // --- Colour mapping, line reading and pixel queries -------------------------------------
  // Raster colours below are $RRGGBB (red in bits 16 to 23, so that they lie in memory as blue,
  // green, red); TGIS_Color is $BBGGRR. TGIS_PixelBGR converts between them.

  // The raster colour that `_color` (a source pixel as a raster colour) becomes on screen after
  // the corrections that `_params` asks for.
  virtual uint32_t MapColorValue(TGIS_ParamsSectionPixel& _params, uint32_t _color);
  // The screen colour of a grid value, without hill shading.
  virtual TGIS_Color MapGridValue(TGIS_ParamsSectionPixel& _params, float _val);
  // The raster colour of a grid value: its altitude zone, or a grey ramp over FMinZ .. FMaxZ;
  // shaded when hill shading is on for the current line.
  uint32_t GetColorRamp(double _val);

  // Native values of one pixel (X column, Y row): one for a grid, three (blue, green, red) for a
  // colour picture; false when `_values` is too short or the pixel cannot be read.
  virtual bool GetPixelValues(const TPoint& _pixel, TGIS_DoubleArray& _values);
  // Values of `_count` pixels of `row` from `column`; the number of values delivered.
  virtual int32_t ReadGridValues(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                                 int32_t _count);

  // The displayed colour, the native values and the transparency of the pixel under a map point
  // of the viewer; false when the point hits no pixel.
  virtual bool Locate(const TGIS_Point& _ptg, TGIS_PixelBGR& _rgbMapped,
                      TGIS_DoubleArray& _nativesVals, bool& _transparency);
  // How many (sampled) pixels of `_extent` (layer units) have native values within the bounds.
  virtual int32_t CountPixels(const TGIS_DoubleArray& _ntvsValsStart,
                              const TGIS_DoubleArray& _ntvsValsStop, const TGIS_Extent& _extent);
  virtual int32_t CountPixels(const TGIS_DoubleArray& _ntvsValsStart,
                              const TGIS_DoubleArray& _ntvsValsStop, const TGIS_Extent& _extent,
                              double _zoom);
  // Colours (blue, green, red) of `_count` pixels of `_line` from `_left`; the pixels read (0 for
  // a run outside the picture). `_buffer` is resized to hold them.
  virtual int32_t ReadRGBLine(std::vector<uint8_t>& _buffer, int32_t _line, int32_t _left,
                              int32_t _count);
  virtual int32_t ReadGridLine(TGIS_SingleArray& _buffer, int32_t _line, int32_t _left,
                               int32_t _count);
  // One value of the in-memory grid; positions outside it are ignored.
  virtual void WriteGridValue(int32_t _line, int32_t _left, float _value);
  // One grid value; -99999 when it cannot be read.
  virtual float ReadGridValue(int32_t _line, int32_t _left);

  // What the source could not give while rows were read: the first message about data that ended
  // early or that a decoder refused (those rows are then filled); empty while every read was
  // whole; or why a world file, a registration or the file's own coordinate system was not
  // used. It stays with the layer, as the data stays broken: every paint reports it after
  // drawing what could be read.
  const std::string& DataFault() const { return dataFault; }

  // Copies the counted histogram toward the layer that has none (or from this one when both
  // have one).
  void ShareHistogram(TGIS_LayerPixel& _other);

  // --- Rendering into bitmaps and grids ---------------------------------------------------
  // Extents of the direct renderers are in the layer's own units; the dispatchers take the
  // viewer's and hand them on while the picture needs no warping (see NeedsWarping).

  // Nearest-neighbour rendering of `_extent` into the whole of `_bitmap` (colours as the line
  // reader delivers them, pure black written as (1, 1, 1)); pixels outside the layer are left
  // alone. True when something was drawn. With a `_turn` (a whole turn of longitude, either
  // sign) the picture is taken a turn east or west of its place, for the pixels its own place
  // misses.
  virtual bool RenderToBitmap(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap,
                              double _turn = 0);
  // The same into a grid of the caller's size (row 0 at the north): values of a grid layer, or
  // grey values of the colours of a picture. Source no-data (a NaN too) leaves the cell as it
  // was; cells of the written span that hold the layer's no-data value become -99999. True when
  // a cell took a value.
  virtual bool RenderToGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid, double _turn = 0);
  // Entry points in the viewer's units. They answer False for an extent that is not finite or
  // is inverted, and on the warped path for an extent that misses the projected extent; GetGrid
  // answers True only when a cell took a value (a window over no-data alone is empty), the
  // bitmaps on the direct path whatever the renderer found.
  bool GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) override;
  virtual bool GetBitmapInternal(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap);
  virtual bool GetBitmap(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap);
  // Always warped, without testing or cutting the extent: `_width` x `_height` pixels of the
  // target (row 0 at the north) over `_extent`.
  void WarpToBitmap(TGIS_PixelBuffer& _bitmap, const TGIS_Extent& _extent, int32_t _width,
                    int32_t _height);
  void WarpToGrid(TGIS_GridArray& _grid, const TGIS_Extent& _extent, int32_t _width,
                  int32_t _height);
  // Whether the picture must be warped to reach the viewer: another coordinate system that
  // moves it by a tenth of a pixel or more, a rotated viewer, a mirrored or rotated world file,
  // a cutting polygon or an active rectification.
  bool NeedsWarping();

  // Fills the whole of `_dstBmp` with a Lanczos-3 resampling of the whole of `_srcBmp` scaled
  // to the destination's size; either picture empty leaves the destination alone.
  static void ScaleBitmap(const TGIS_PixelBuffer& _srcBmp, TGIS_PixelBuffer& _dstBmp);

  // --- In-memory rasters, import and export -----------------------------------------------
  // The largest in-memory picture or grid, in bytes; larger requests raise
  // GIS_RS_ERR_IMAGETOBIG before anything is allocated.
  static constexpr int64_t kMaxInMemoryRasterBytes = int64_t{1} << 30;

  // An empty in-memory picture (or grid of -99999 with `_grid`) of `_width` columns over
  // `_extent`; a `_height` of 0 gives square cells, at least one row. The base ignores `_path`
  // and `_subformat`. Nothing for a zero width or an empty, inverted or non-finite extent.
  virtual void Build(const std::string& _path, const TGIS_Extent& _extent, uint32_t _width,
                     uint32_t _height, bool _grid, int32_t _subformat);
  // An in-memory grid of `_bitWidth` x `_bitHeight` cells holding `_noDataValue`.
  void InitializeGrid(int32_t _bitWidth, int32_t _bitHeight, float _minZ, float _maxZ,
                      float _noDataValue, const TGIS_Extent& _extent);
  // Pastes `_grid`, spread over `_extent`, into the in-memory grid (its -99999 cells leave the
  // layer's cells alone) and recomputes the value range. False, with nothing changed, without
  // an in-memory grid, for an extent that misses the layer or an empty grid.
  virtual bool PutGrid(const TGIS_Extent& _extent, const TGIS_GridArray& _grid);
  // Pastes `_bitmap`, spread over `_extent`, into the in-memory picture.
  bool PutBitmap(const TGIS_Extent& _extent, const TGIS_PixelBuffer& _bitmap);
  // Copies `_layer` rendered over `_extent` into this (fresh) layer as an in-memory picture or
  // grid of `_width` x `_height` (0 derives a side from the other or from the source's scale),
  // with its display settings.
  virtual void ImportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent);
  virtual void ImportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent, uint32_t _width,
                           uint32_t _height);
  // `_layer`'s ImportLayer from this layer.
  virtual void ExportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent);
  virtual void ExportLayer(TGIS_LayerPixel* _layer, const TGIS_Extent& _extent, uint32_t _width,
                           uint32_t _height);

  // --- Colour ramps ------------------------------------------------------------------------
  // Writes altitude zones of width `_rampInterval` from `_minValue` to `_maxValue`, coloured
  // from `_startColor` to `_endColor` (through `_middleColor` at `_midValue` with `_useMiddle`)
  // in hue, saturation and lightness, with a legend text every `_legendInterval`, into
  // `_params` (nullptr: the layer's own section). `_clearMapZones` replaces the section's
  // settings; otherwise the zones are appended.
  void GenerateRamp(TGIS_Color _startColor, TGIS_Color _middleColor, TGIS_Color _endColor,
                    double _minValue, double _midValue, double _maxValue, bool _useMiddle,
                    double _rampInterval, double _legendInterval, TGIS_ParamsSectionPixel* _params,
                    bool _clearMapZones);
  // Zones following a colour map (colours at percentages of the range), about ten per segment,
  // coloured in red, green and blue; the section's settings are replaced.
  void GenerateRampEx(double _minValue, double _maxValue,
                      const std::vector<TGIS_ColorMap>& _colorMap,
                      TGIS_ParamsSectionPixel* _params);

 protected:
  // Grids are shown as a terrain in 3D unless the user chose otherwise.
  TGIS_3DLayerType Default3DLayerType() const override {
    return FIsGridImage ? gis3DLayerTypeDem : gis3DLayerTypeOff;
  }
  // Notes data lost while reading rows, or a placement or system of the file that could not be
  // used; the first note is kept.
  void NoteDataFault(const std::string& _message);

  // Reads the world file named by the picture's path without its extension followed by `_ext`,
  // or else (or when the world file places nothing) the MapInfo raster registration that names
  // the picture. A world file or registration that places nothing is noted as a data fault with
  // the reason and leaves scaleX and scaleY 0, so that the next placement is tried.
  void ReadWorldFile(const std::string& _ext);
  // Places the picture by the world file; why it places nothing, or empty when it placed it.
  std::string PlaceByWorldFile(const std::string& _path);
  // Why the six world-file terms place no picture of this size, or empty.
  std::string WorldPlacementFault(double _a, double _d, double _b, double _e, double _c,
                                  double _f) const;
  // No placement: pixel units unless a later one is found.
  void DropPlacement();
  // No scale, flip or rotation: where every placement starts, and what a failed one leaves.
  void ClearWorld();
  // Tries the extensions in order and stops at the first that places the picture.
  void ReadWorldFiles(const std::vector<std::string>& _extensions);

  // Hook of set-up for the line readers; the base prepares what every reader shares.
  virtual void PrepareLineReader();
  // Hook of set-up and of SetIsGridImage: band mapping, transparency and corrections from the
  // pixel parameters.
  virtual void PrepareBands();
  // Parses the altitude zones of the pixel parameters.
  virtual void PrepareAltitudeMapZones();
  // Leaves a reader that is set; else the 8-bit palette reader or ReadLine.
  virtual void GetLineReader(T_GetLineFunc& _reader);
  // Raw row reader and default 24-bit reader (see T_GetLineFunc): the base serves impBmp, or the
  // ramp colours of impGrid; 0 for anything else.
  virtual int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);
  // `_bytes` alpha values of row `_linenr` from column `_start`.
  virtual int32_t ReadAlphaLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);
  // A row through the current reader, coloured as a shaded grid.
  virtual int32_t ReadShadedLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);

  // Palette helpers for paletted sources; they work on the first colorsNo entries.
  // Greys from black to white; `colorsNo` below 2 leaves the palette alone.
  void MakeGrayPalette();
  // Components of 0 become 1, keeping pure black free for transparency keys.
  void AvoidBlackInPalette();
  void InvertPalette();

  // Eight bytes of the source as a Double, little-endian and big-endian. Raise
  // GIS_RS_ERR_FILEREAD when the source has no such bytes or no source is open.
  double ReadFileDouble();
  double ReadFileDoubleSwapped();

  // Asks the source for data until nothing is pending (or the user interrupts).
  void WaitForSourceArea();
  // Raises GIS_RS_ERR_IMAGETOBIG unless an in-memory picture (or grid) of the size, sides
  // positive, fits in kMaxInMemoryRasterBytes.
  void CheckInMemorySize(int64_t _width, int64_t _height, bool _grid) const;

  // One band of a drawing: its screen rectangle D, whose pixels its buffer (srcCols x srcRows)
  // holds one to one, and the source rectangle R it reads.
  struct TGIS_DrawBand {
    TRect D{};
    TRect R{};
    int32_t srcRows = 0;
    int32_t srcCols = 0;
  };
  // Sets rowsNr from the work rectangles.
  void PrepareBandCount();
  // Ground distance of one drawn source column, for hill shading.
  void PrepareShadowSize(const TGIS_Extent& _extent, int32_t _cols);
  // The buffer of a band, or none when memory is short.
  static std::unique_ptr<TGIS_PixelBuffer> TryBandBuffer(int32_t _width, int32_t _height,
                                                         bool _alpha);
  // Draws the extent `_extent` (cut to the picture) of a picture that needs no warping: each
  // screen pixel shows the source pixel under its centre. Whether anything was drawn.
  bool DrawDirect(const TGIS_Extent& _extent);
  // Hands a filled band to the device (mask and OR passes, or blending); false when the mask
  // buffer cannot be had.
  bool OutputBand(const TGIS_PixelBuffer& _band, std::unique_ptr<TGIS_PixelBuffer>& _mask,
                  const TGIS_DrawBand& _b, bool _warp);
  // Fills band `_b` through `_fill` (which answers whether the source has delivered the whole
  // band) and hands it to the device, again and again while
  // the source is still delivering, until it is whole or the user interrupts (`_interrupted`).
  // Sets `_drawn` when a fill reached the device; false when the device refused the band.
  bool DrawBandUntilWhole(const TGIS_PixelBuffer& _band, std::unique_ptr<TGIS_PixelBuffer>& _mask,
                          TGIS_DrawBand& _b, bool _warp,
                          const std::function<bool(TGIS_DrawBand&)>& _fill, bool& _interrupted,
                          bool& _drawn);
  int32_t TransferBand(const TGIS_PixelBuffer& _pixels, const TGIS_DrawBand& _band,
                       uint32_t _rop);
  // Blends `_pixels` by the alpha plane of `_alpha` into the device's own bitmap.
  void BlendBand(const TGIS_PixelBuffer& _pixels, const TGIS_PixelBuffer& _alpha,
                 const TGIS_DrawBand& _band);
  // Whether the device paints into a see-through bitmap (a layer drawn below full opacity),
  // whose clear pixels the mask and OR passes would turn opaque.
  bool CanvasIsSeeThrough();
  // The mask of a band: white where the pixel is transparent, black elsewhere.
  void BuildTransparencyMask(const TGIS_PixelBuffer& _band, TGIS_PixelBuffer& _mask,
                             int32_t _rows, int32_t _columns);
  // The band with its transparent pixels black.
  void BlackenTransparentPixels(const TGIS_PixelBuffer& _band, TGIS_PixelBuffer& _output,
                                int32_t _rows, int32_t _columns);
  // Whether the pixel parameters list transparent zones.
  bool ZonesListed();
  // Transparent: a zone colour (with `_zones` when alpha is in force), or alpha below 10.
  bool PixelIsTransparent(const TGIS_PixelBuffer& _band, int32_t _row, int32_t _column,
                          bool _zones) const;

  // Recomputes FCellWidth, FCellHeight and the scales for a projected extent with area, the
  // picture cut into the pieces of `_trans`.
  void RecalcCellGrid(bool _rotate, const T_TransClass& _trans);
  // Hands a rectification's cutting polygon to the layer as text; text that does not read as
  // a polygon leaves the layer without one.
  void ApplyCuttingPolygon(const std::string& _wkt) override;

  // The source file: the caller's Stream, or a file this layer opened (and owns).
  TGIS_BaseStream* fileStream = nullptr;
  std::unique_ptr<TGIS_BaseStream> ownedFileStream;

  // Picture description, set by the format layer before SetUp.
  int32_t FBitWidth = 0;
  int32_t FBitHeight = 0;
  int32_t FCellWidth = 0;
  int32_t FCellHeight = 0;
  int32_t FBandsCount = 0;
  int32_t FPagesCount = 0;
  int32_t FCurrentPage = 0;
  bool FIsGridImage = false;
  bool FIsNativeGridImage = false;
  float FMinZ = 0;
  float FMaxZ = 0;
  int32_t FGridBand = 0;
  float FNoDataValue = 0;
  bool FExtraFill = false;
  int32_t FMemoryThreshold = 12;
  bool FAntialias = false;
  bool forceCachedMode = false;
  std::string FPathTAB;
  std::unique_ptr<TGIS_PixelFileInfo> FPixelFileInfo;
  std::string FCuttingPolygonWKT;
  std::unique_ptr<TGIS_ShapePolygon> FCuttingPolygon;

  int32_t realBitCount = 0;
  int32_t realLineWidth = 0;
  int32_t intBitCount = 0;
  int32_t intLineWidth = 0;
  int64_t imageSize = 0;
  int32_t bitsOffset = 0;
  TGIS_PixelLineInfo infoHeader;
  std::array<TGIS_PaletteEntry, 256> bitPalette{};
  int32_t colorsNo = 0;
  int32_t imageType = 0;
  bool isGrayScaleImage = false;
  bool is48BitsPerPixel = false;
  bool defaultPartialTransparent = false;
  bool extraGridTransparent = false;
  // A colour key of the source; Reserved 255 marks it as in use.
  TGIS_PaletteEntry internalTransparentColor{};
  double extZoom = 1.0;
  std::array<uint8_t, 8> testMask{};
  T_GetLineFunc getLineFunc;

  // Georeference: scales of the plane, flip factors, rotation terms and rotation centre.
  double scaleX = 0;
  double scaleY = 0;
  int32_t scaleXFactor = 1;
  int32_t scaleYFactor = 1;
  bool baseRotation = false;
  double yRotDivSc = 0;
  double xRotDivSc = 0;
  double cntrRotX = 0;
  double cntrRotFactX = 0;
  double cntrRotY = 0;
  double cntrRotFactY = 0;

  // Projected extent and cell grid.
  TGIS_Extent baseProjectedExtent{};
  int32_t baseCellWidth = 0;
  int32_t baseCellHeight = 0;
  bool wasTransform = false;
  bool activeTransform = false;

  // Drawing work state.
  int32_t rowsNr = 0;
  TRect workDestRect{};
  TRect workSrcRect{};
  TRect partSrcRect{};

  // --- Colour mapping and line reading: operations ---------------------------------------
  int32_t ReadPaletteLine1(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);
  int32_t ReadPaletteLine4(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);
  int32_t ReadPaletteLine8(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes);

  // Prepares the hill-shading state for a row (-1 keeps the seed).
  void SetShadow(bool _flag, int32_t _row = -1);
  // The source pixels of a band buffer, one each: the source row of each buffer row, and the
  // source column of each buffer column counted from `left`; `width` source columns from `left`
  // are read.
  struct TGIS_BandSamples {
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
    int32_t left = 0;
    int32_t width = 0;
  };
  // Which byte of a source pixel feeds each output byte (blue, green, red), and whether that
  // band is shown at all.
  struct TGIS_BandRemap {
    bool present[3] = {true, true, true};
    int32_t source[3] = {0, 1, 2};
    // Output pixels `_target` from the line's pixels `_columns` (`_count` of them); with
    // `_darkest`, each is the darkest of its own and those skipped since the previous one.
    void Pick(const uint8_t* _line, uint8_t* _target, const int32_t* _columns, int32_t _count,
              bool _darkest) const;
    // Whether every output byte takes its own byte of the source pixel.
    bool Identity() const;
  };
  TGIS_BandRemap BandRemap() const;
  // Asks the source for the rectangle's data while it has some on the way (unless the user
  // interrupts); whether the source reported the area ready.
  bool WaitForBandArea(const TRect& _rect);
  // Waits for the source area when needed, then ReadBand; whether the area was ready.
  bool ReadBandWhenReady(TGIS_PixelBuffer& _buffer, const TRect& _rect, int32_t _rows,
                         int32_t _columns);
  // Waits for the source area when needed, then ReadBandSamples; whether the area was ready.
  bool ReadBandWhenReady(TGIS_PixelBuffer& _buffer, const TRect& _rect,
                         const TGIS_BandSamples& _samples);
  // Fills `_rows` x `_columns` pixels of `_buffer` (row 0 the band's top; its alpha plane too
  // when it has one and alpha is in force) from the rows of the inclusive source rectangle.
  void ReadBand(TGIS_PixelBuffer& _buffer, const TRect& _rect, int32_t _rows, int32_t _columns);
  // Which of `_count` source pixels each of `_cells` band pixels spread evenly over them takes in
  // ReadBand: the one under its centre.
  static std::vector<int32_t> BandPixels(int64_t _count, int32_t _cells);
  // Fills `_buffer` (and its alpha plane, as ReadBand) with the source pixels `_samples` names.
  void ReadBandSamples(TGIS_PixelBuffer& _buffer, const TGIS_BandSamples& _samples);
  // Source row `_row`, `_width` pixels from column `_left`, into `_line` as drawing colours
  // (grid colours, lifted zeros), and its alpha into `_alpha` unless null.
  void ReadBandSourceRow(uint8_t* _line, uint8_t* _alpha, int32_t _row, int32_t _left,
                         int64_t _width);
  // The colour corrections of drawing over a buffer row of `_columns` pixels.
  void CorrectBandRow(uint8_t* _row, int32_t _columns);
  // One buffer row of `_count` pixels from one 24-bit source row of `_width` pixels: pixel i
  // takes source pixel `_columns`[i], through the band mapping.
  void ResampleRow(const uint8_t* _source, int64_t _width, uint8_t* _target,
                   const std::vector<int32_t>& _columns, int32_t _count);

  // Corrections in place over a line of blue, green, red triples, `_bytes` long; a trailing part
  // shorter than a pixel is left alone.
  void ApplyGrayScale(uint8_t* _buffer, int64_t _bytes) const;
  void ApplyCorrection(uint8_t* _buffer, int64_t _bytes) const;
  void ApplyFullRGBMap(uint8_t* _buffer, int64_t _bytes) const;
  void LiftZeroColours(uint8_t* _buffer, int64_t _bytes) const;
  void GridLineToColors(uint8_t* _buffer, int64_t _bytes);
  // The correction order (grey scale or corrections, then the full-RGB map) on one pixel.
  void CorrectPixel(TGIS_PixelBGR& _pixel) const;
  // Whether a (corrected) pixel falls in a transparent zone of the tables.
  bool IsTransparent(const TGIS_PixelBGR& _pixel) const {
    return (redTransp[_pixel.R] & greenTransp[_pixel.G] & blueTransp[_pixel.B]) != 0;
  }
  void PrepareTransparency();
  void ResetCorrection();
  void PrepareCorrections();
  void EqualizeHistogram();
  void PrepareRGBMap();
  void PrepareGrayWeights();
  void PrepareGrayMap();
  void PrepareFullRGBMap();
  void PrepareHistogram() { CountHistogram(-1); }
  // Counts the histogram over a fraction of the rows (negative: 200 rows).
  void CountHistogram(double _fraction);
  void AddLineToHistogram(const uint8_t* _buffer, int64_t _bytes);

  // --- Colour mapping and line reading: state ---------------------------------------------
  using TGIS_BGRTable = std::array<TGIS_PixelBGR, 256>;
  using TGIS_TranspTable = std::array<uint64_t, 256>;
  using TGIS_HistogramTable = std::array<int64_t, 256>;

  std::array<int32_t, 4> bandsMap{0, 1, 2, 3};
  std::array<int32_t, 4> bandsIdxReMapArray{0, 1, 2, 3};
  std::array<int32_t, 4> bandsIdxMapArray{0, 1, 2, 3};
  int32_t iRedBand = 1;
  int32_t iGreenBand = 2;
  int32_t iBlueBand = 3;
  int32_t iAlphaBand = 4;
  int32_t iGridBand = 0;
  TGIS_TranspTable redTransp{};
  TGIS_TranspTable greenTransp{};
  TGIS_TranspTable blueTransp{};
  TGIS_BGRTable corRGB{};
  TGIS_BGRTable mapRGB{};
  TGIS_BGRTable corFullRGB{};
  TGIS_BGRTable isCorFullRGB{};
  TGIS_BGRTable mapGray2RGB{};
  std::array<TGIS_PaletteEntry, 256> paletteCpy{};
  TGIS_HistogramTable hisRed{};
  TGIS_HistogramTable hisGreen{};
  TGIS_HistogramTable hisBlue{};
  TGIS_HistogramTable hisGray{};
  std::vector<TGIS_AltitudeZone> altitudeZones;
  TGIS_Color colorNoData = 0;
  bool isPartialTransparent = false;
  bool isEffectivePartialTransparent = false;
  bool makeTransparent = false;
  bool makeGrayMap = false;
  bool makeRedMap = false;
  bool makeGreenMap = false;
  bool makeBlueMap = false;
  bool makeRGBMap = false;
  bool makeFullRGBMap = false;
  bool makeSomeCorrection = false;
  bool isHistogram = false;
  bool isBasicHistogram = false;
  bool isInverted = false;
  bool isColorMapping = false;
  bool isFromNet = false;
  bool useCallBack = false;
  // Set by a source that delivers its data as it comes: it cannot be scanned for a histogram, so
  // a layer imported from it starts without one.
  bool specialImport = false;

  // In-memory sources: a 24-bit picture, a grid (FCellHeight rows of FCellWidth values) and an
  // alpha plane of FCellWidth bytes a row.
  std::unique_ptr<TGIS_PixelBuffer> impBmp;
  TGIS_GridArray impGrid;
  std::vector<uint8_t> impAlpha;
  // An alpha plane the direct bitmap renderer fills (packed, as many bytes a row as it paints),
  // set by a caller for one rendering; empty otherwise.
  std::span<uint8_t> alphaBuffer;
  // The row just read from which ReadAlphaLine takes an alpha band, and its length in bytes.
  const uint8_t* workAlpha = nullptr;
  int64_t workAlphaBytes = 0;

  // Hill shading: on for the present line, previous value and smoothed slope, per-row seeds,
  // ground distance of one drawn column.
  bool isShadow = false;
  std::array<double, 2> prevShadow{};
  TGIS_GridArray gridCol;
  double sizeShadow = 1.0;

  TGIS_SingleArray gridValBuf = TGIS_SingleArray(1);

 private:
  friend class TGIS_FileTAB;
  friend class T_TransClass;

  uint32_t ShadeColor(uint32_t _color, double _val);

  // Which source pixel each column and row of a nearest-neighbour rendering of `_extent` into
  // `_width` x `_height` cells takes (rows from the north; -1 off the picture), and the spans
  // [c0, c1] and [r0, r1] of the cells that take one. A source that delivers its picture reduced
  // is set to the scale the rendering asks for, and the pixels are placed on the reduced picture.
  struct NearestPixelPlan {
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    // The scale the source delivers its pixels at, which the columns and rows count.
    double zoom = 1;
  };
  // False when the sizes give no usable plan, no cell falls on the picture or the source takes
  // no scale. With a `_turn` (a whole turn of longitude, either sign) the columns are those of
  // the picture moved a turn east or west, for the cells its own place misses.
  bool PlanNearestPixels(const TGIS_Extent& _extent, int32_t _width, int32_t _height,
                         NearestPixelPlan& _plan, double _turn = 0);

  std::string dataFault;

  // Takes the six world-file values; false (scales 0) when they give no usable placement.
  bool ApplyWorld(double _a, double _d, double _b, double _e, double _c, double _f);
  void TestNegligibleRotation();
  // The point the flips and rotation terms turn the plane about, and the flip offsets from it.
  void SetRotationCentre(double _x, double _y);
  // The determinant of the linear part of PlaneToMap: zero when the plane folds onto a line.
  double PlaneDeterminant() const;
  bool TryRegistration();
  void ReadSourceBytes(uint8_t* _bytes, int32_t _count);
};
