#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/pixel_capabilities.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

class TGIS_CSCoordinateSystem;
class TGIS_PixelBuffer;

namespace viewer {

// What the viewer's picture and grid exports need of a raster file writer. The writers live above
// the viewer (with the raster layers), which registers them here.
class RasterWriter {
 public:
  virtual ~RasterWriter() = default;

  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // The size of the picture tiles the writer takes.
  virtual int32_t WriteTileWidth() const = 0;
  virtual int32_t WriteTileHeight() const = 0;
  // The pixel layouts the writer offers, one per sub-format.
  virtual const std::vector<std::unique_ptr<TGIS_PixelCapabilities>>& Capabilities() const = 0;
  virtual void SetOnBusy(TGIS_BusyEvent _event) = 0;
  // A picture tile or a tile of grid cells with its top left corner at (_x, _y).
  virtual void Write(int32_t _x, int32_t _y, const TGIS_PixelBuffer& _bmp) = 0;
  virtual void WriteGrid(int32_t _x, int32_t _y, const TGIS_GridArray& _grd) = 0;
  // Completes the file under its name; raises EGIS_Exception when it cannot be written.
  virtual void FinalizeWrite() = 0;
  // Gives the file up: nothing is written under its name, not even when the writer is freed.
  virtual void Discard() = 0;
};

enum class RasterWriterKind { Picture, Grid };

// The file a writer is made for.
struct RasterWriterRequest {
  std::string Path;
  TGIS_Extent Extent{};
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Compression = 0;
  int32_t Subformat = 0;
  int32_t Dpi = 0;
  // Not owned; outlives the writer.
  TGIS_CSCoordinateSystem* CS = nullptr;
};

// One writer class: the extension it writes (with its dot), what it writes, a writer that only
// lists its capabilities and a writer for a file. A class without an extension is offered, after
// every class of an extension, the paths that `Accepts` answers true for.
struct RasterWriterClass {
  std::string Extension;
  RasterWriterKind Kind = RasterWriterKind::Picture;
  std::function<std::unique_ptr<RasterWriter>()> MakeListing;
  std::function<std::unique_ptr<RasterWriter>(const RasterWriterRequest&)> Make;
  std::function<bool(const std::string& _path)> Accepts;
};

// Registers a writer class; a later class for the same extension and kind replaces the earlier.
void RegisterRasterWriter(RasterWriterClass _class);

// The class that writes `_path`'s extension (letter case ignored) as `_kind`, else the first
// class without an extension that accepts the path. Raises EGIS_Exception "0036 ..." naming the
// path when none does.
RasterWriterClass RasterWriterFor(const std::string& _path, RasterWriterKind _kind);

// Copies of the capabilities of the writer of `_path` as `_kind`, owned by the caller; raises
// "0036 ..." as above.
std::vector<std::unique_ptr<TGIS_PixelCapabilities>> RasterWriterCapabilities(
    const std::string& _path, RasterWriterKind _kind);

}  // namespace viewer
