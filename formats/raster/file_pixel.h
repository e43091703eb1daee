#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/pixel_capabilities.h"
#include "foundation/pixel_format.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "viewer/raster_writers.h"

class TGIS_CSCoordinateSystem;
class TGIS_PixelBuffer;

// The base of the raster file writers: one output file of a given georeferenced extent and size
// in pixels, fed with 24-bit tiles of WriteTileWidth x WriteTileHeight pixels (row of tiles after
// row of tiles, left to right), completed by FinalizeWrite. A writer made without arguments only
// lists the pixel layouts it offers (Capabilities).
//
// Writers save through a temporary file that replaces the target only once complete. A writer
// freed without FinalizeWrite completes the file then, and on failure deletes the temporary
// file and leaves the target as it was (a destructor cannot raise). A discarded writer writes
// nothing more; its picture file is not made.
class TGIS_FilePixel : public TGIS_ObjectDisposable, public viewer::RasterWriter {
 public:
  // The defaults of a writer made with a path and size only.
  static constexpr int32_t kDefaultCompression = 90;
  static constexpr int32_t kDefaultDpi = 300;

  ~TGIS_FilePixel() override;

  const std::string& Path() const { return FPath; }
  int32_t Width() const override { return FWidth; }
  int32_t Height() const override { return FHeight; }
  int32_t WriteTileWidth() const override { return FWriteTileWidth; }
  int32_t WriteTileHeight() const override { return FWriteTileHeight; }
  const TGIS_Extent& Extent() const { return FExtent; }
  int32_t Compression() const { return FCompression; }
  int32_t Dpi() const { return FDpi; }
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  const std::vector<std::unique_ptr<TGIS_PixelCapabilities>>& Capabilities() const override {
    return FCapabilities;
  }
  TGIS_BusyEvent OnBusy() const { return FOnBusy; }
  void SetOnBusy(TGIS_BusyEvent _event) override { FOnBusy = std::move(_event); }

  // Places a 24-bit tile with its top left corner at pixel (_x, _y); what lies outside the
  // image is left out.
  void Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) override;
  // Grid writers place cell values; picture writers ignore them.
  void WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) override;
  // Completes the file: it replaces the target. Raises EGIS_Exception (GIS_RS_ERR_FILEWRITE)
  // on failure; the target is then left as it was. Later calls do nothing.
  void FinalizeWrite() override;
  // The target is left as it was; the temporary file goes with the writer, and the side files
  // written for it (".prj", world file, table) are removed, as they would place no picture.
  void Discard() override;

 protected:
  // Part of one image row: `_count` bytes from `_buffer` for row `_line` from byte `_offset`.
  // The base writes nothing; a count of 0 or less writes nothing in any writer.
  virtual void WriteLine(const uint8_t* _buffer, int32_t _line, int32_t _offset, int32_t _count);
  // The layouts offered, in sub-format order; the base offers none.
  virtual void PrepareCapabilities();

  // A writer that only lists its capabilities; constructors of writers call
  // PrepareCapabilities, then Setup when they are made for a file.
  TGIS_FilePixel() = default;
  // Fixes the parameters: tile sizes min(1024, width) (both from the width), compression
  // limited to 0 .. 100, at least 10 dpi, 24-bit pixels. Raises EGIS_Exception
  // (GIS_RS_ERR_BADPIXELFORMAT) when no capability has `_subformat`. With a coordinate system
  // the path gets its ".prj" beside it (the whole file name with ".prj" appended). `_cs` is not
  // owned and must outlive the writer.
  void Setup(const std::string& _path, const TGIS_Extent& _ext, int32_t _width, int32_t _height,
             int32_t _compression, int32_t _subformat, int32_t _dpi, TGIS_CSCoordinateSystem* _cs);
  // Writes and commits the file; called once by FinalizeWrite or the destructor of the writer
  // that overrides it. The base has nothing to write.
  virtual void Complete();
  // Subclass destructors call this first, while their own state still exists.
  void CompleteOnDestruction() noexcept;

  // The world file (the path without its extension plus `_worldExt`) and the MapInfo raster
  // table (".tab") of extent `_ext`.
  void WriteGeoreferenceFiles(const TGIS_Extent& _ext, const std::string& _worldExt,
                              TGIS_CSCoordinateSystem* _cs);

  const TGIS_PixelCapabilities& SubFormat() const { return *subFormat; }
  TGIS_CSCoordinateSystem* CS() const { return FCS; }

  std::string FPath;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FWriteTileWidth = 0;
  int32_t FWriteTileHeight = 0;
  TGIS_Extent FExtent{};
  int32_t FCompression = 0;
  int32_t FDpi = 0;
  TPixelFormat FPixelFormat = pf24bit;
  std::vector<std::unique_ptr<TGIS_PixelCapabilities>> FCapabilities;
  TGIS_BusyEvent FOnBusy;
  // True for a writer made for an output file, until it was completed (or failed to be).
  bool writeMode = false;

 private:
  void removeSideFiles() noexcept;

  TGIS_CSCoordinateSystem* FCS = nullptr;
  const TGIS_PixelCapabilities* subFormat = nullptr;
  // Side files written for the picture, until it is completed.
  std::vector<std::string> sideFiles;
};

// Saves `_size` bytes as the whole file `_path` through a temporary file that replaces it once
// complete (EGIS_Exception with GIS_RS_ERR_FILEWRITE on failure, the target as it was).
void GisSaveFileAtomically(const std::string& _path, const void* _data, size_t _size);
