#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/point.h"
#include "foundation/stream.h"
#include "platform/gdi/screen_geometry.h"
#include "viewer/layers/layer_abstract.h"

class TGIS_ParamsSectionPixel;
class TGIS_FileTAB;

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
// Drawing (Paint, Draw), band mapping, the line readers, warping and queries are added by the
// raster subsystem's later parts; until then the layer is placed but draws nothing.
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
  const TGIS_PixelFileInfo& PixelFileInfo() const { return *FPixelFileInfo; }
  // The rectification's cutting polygon as well-known text; empty when none.
  const std::string& CuttingPolygonWKT() const { return FCuttingPolygonWKT; }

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
  // The source rows and columns of drawing band `_i`; also kept in partSrcRect.
  virtual TRect GetSourceRect(int32_t _i);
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

  // Layer base overrides.
  void SetExtent(const TGIS_Extent& _value) override;
  void SetUp() override;
  void ReadConfigKeys(TGIS_Ini& _ini) override;
  void WriteConfigKeys(TGIS_Ini& _ini) override;
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  void DrawLabel() override {}
  void DrawChart() override {}
  void RevertAll() override {}
  bool MustSave() override { return false; }
  void RecalcExtent() override {}
  void RecalcProjectedExtent() override;
  // Re-opens the source closed by Dormant: the caller's stream rewound, else the file at Path.
  void Alive() override;
  // Closes the source file (a caller's stream stays open); georeference and tables stay.
  void Dormant() override;

 protected:
  // Reads the world file named by the picture's path without its extension followed by `_ext`,
  // or else the MapInfo raster registration that names the picture. A world file that cannot
  // be read leaves scaleX and scaleY 0 (pixel units) without an error; errors of the
  // registration propagate.
  void ReadWorldFile(const std::string& _ext);
  // Tries the extensions in order and stops at the first that places the picture.
  void ReadWorldFiles(const std::vector<std::string>& _extensions);

  // Hook of set-up for the line readers; the base prepares what every reader shares.
  virtual void PrepareLineReader();
  // Hook of set-up and of SetIsGridImage: band mapping, transparency and corrections from the
  // pixel parameters. Nothing to prepare in the base.
  virtual void PrepareBands() {}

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

  // Drawing-band geometry over workSrcExtent, workDestExtent and rowsNr.
  TGIS_Extent GetSourceBandExtent(int32_t _i) const;
  TGIS_Extent GetDestBandExtent(int32_t _i) const;
  TRect GetDestRect(int32_t _i) const;

  // Hands a rectification's cutting polygon to the layer.
  void ApplyCuttingPolygon(const std::string& _wkt) override { FCuttingPolygonWKT = _wkt; }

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
  std::string FPathTAB;
  std::unique_ptr<TGIS_PixelFileInfo> FPixelFileInfo;
  std::string FCuttingPolygonWKT;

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
  double scxF_yRotDivScxRotDivSMcsyF = 0;
  double scyF_yRotDivScxRotDivSMcsxF = 0;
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
  TGIS_Extent workDestExtent{};
  TGIS_Extent workSrcExtent{};

 private:
  friend class TGIS_FileTAB;

  // Takes the six world-file values; false (scales 0) when they give no usable placement.
  bool ApplyWorld(double _a, double _d, double _b, double _e, double _c, double _f);
  void TestNegligibleRotation();
  bool TryRegistration();
  void ReadSourceBytes(uint8_t* _bytes, int32_t _count);
};
