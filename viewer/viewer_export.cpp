// The map written to files: a georeferenced picture painted tile by tile, and a grid of the
// raster layers' values.

#include <algorithm>
#include <exception>

#include "drawing/gis_font.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "viewer/export_size.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/raster_writers.h"
#include "viewer/viewer.h"

namespace {

// Grids are written in tiles of this many cells a side, and cells without a value hold kNoValue.
constexpr int32_t kGridTile = 512;
constexpr float kNoValue = -99999.0f;
// What the short forms pass: JPEG quality and the picture's resolution.
constexpr int32_t kDefaultCompression = 90;
constexpr int32_t kDefaultDpi = 300;

std::string ExportingText(const std::string& _path) {
  std::string text = GisResourceText(GIS_RS_BUSY_EXPORT);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, GisExtractName(_path));
  return text;
}

// The writer completes its file counted as a paint, as the tiles were written.
void FinalizeAsPaint(viewer::RasterWriter& _writer, int32_t& _inPaint) {
  ++_inPaint;
  struct Leave {
    int32_t& inPaint;
    ~Leave() { --inPaint; }
  } leave{_inPaint};
  _writer.FinalizeWrite();
}

}  // namespace

bool TGIS_Viewer::GetGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) {
  bool filled = false;
  for (const auto& layer : FItems)
    if (layer->IsPixelLayer() && layer->GetGrid(_extent, _grid)) filled = true;
  return filled;
}

std::vector<std::unique_ptr<TGIS_PixelCapabilities>> TGIS_Viewer::ExportToImageCapabilities(
    const std::string& _path) {
  return viewer::RasterWriterCapabilities(_path, viewer::RasterWriterKind::Picture);
}

std::vector<std::unique_ptr<TGIS_PixelCapabilities>> TGIS_Viewer::ExportToGridCapabilities(
    const std::string& _path) {
  return viewer::RasterWriterCapabilities(_path, viewer::RasterWriterKind::Grid);
}

void TGIS_Viewer::ExportToImage(const std::string& _path, const TGIS_Extent& _extent) {
  ExportToImage(_path, _extent, viewer::kDefaultExportSide, viewer::kDefaultExportSide,
                kDefaultCompression, 0, kDefaultDpi);
}

void TGIS_Viewer::ExportToImage(const std::string& _path, const TGIS_Extent& _extent,
                                int32_t _width, int32_t _height, int32_t _compression,
                                int32_t _subformat, int32_t _dpi) {
  if (FInPaint >= 1 || GisIsEmptyExtent(_extent)) return;
  FLabelsReg->Reset();
  const PaintState state = SavePaintState();
  std::unique_ptr<viewer::RasterWriter> writer;
  bool busy = false;
  // A writer that did not finish its file leaves none.
  const auto restore = [&] {
    if (busy) BusyRelease(this);
    FDeviceBigImage = nullptr;
    if (writer) writer->Discard();
    writer.reset();
    RestorePaintState(state);
  };
  try {
    const TSize size = viewer::ExportSize(_width, _height, _extent);
    const TGIS_Extent extent = viewer::ExtentForPicture(_extent, size.cx, size.cy);
    writer = viewer::RasterWriterFor(_path, viewer::RasterWriterKind::Picture)
                 .Make({_path, extent, size.cx, size.cy, _compression, _subformat, _dpi, FCS});
    BusyPrepare(this, ExportingText(_path));
    busy = true;
    writer->SetOnBusy(OnBusy);
    EnsureDevices();
    FDeviceBigImage = writer.get();
    FDevice = gisDeviceBigImage;
    // Sizes in twips are drawn at the picture's resolution.
    FPixelsPerInch = std::max(_dpi, 1);
    FGhostDevice->Font()->SetPixelsPerInch(FPixelsPerInch);
    SetVisibleExtent(extent);
    PaintFull();
    for (const auto& layer : FItems) layer->Dormant();
    FinalizeAsPaint(*writer, FInPaint);
  } catch (const std::exception& _error) {
    restore();
    // The caller learns of the failure: through the handler when one is set, else raised.
    if (!OnPaintException) throw;
    ReportPaintError("", _error);
    return;
  }
  restore();
}

void TGIS_Viewer::ExportToGrid(const std::string& _path, const TGIS_Extent& _extent) {
  ExportToGrid(_path, _extent, viewer::kDefaultExportSide, viewer::kDefaultExportSide,
               kDefaultCompression, 0);
}

void TGIS_Viewer::ExportToGrid(const std::string& _path, const TGIS_Extent& _extent,
                               int32_t _width, int32_t _height, int32_t _compression,
                               int32_t _subformat) {
  if (FInPaint >= 1 || GisIsEmptyExtent(_extent)) return;
  FLabelsReg->Reset();
  const TSize size = viewer::ExportSize(_width, _height, _extent);
  const std::unique_ptr<viewer::RasterWriter> writer =
      viewer::RasterWriterFor(_path, viewer::RasterWriterKind::Grid)
          .Make({_path, _extent, size.cx, size.cy, _compression, _subformat, 0, FCS});
  BusyPrepare(this, ExportingText(_path));
  struct Release {
    TGIS_Viewer& viewer;
    viewer::RasterWriter& writer;
    // A grid that was not finished (an abort, a failure) leaves no file.
    ~Release() {
      writer.Discard();
      viewer.BusyRelease(&viewer);
    }
  } release{*this, *writer};

  const int64_t total = static_cast<int64_t>(std::max(size.cx / kGridTile, 1)) *
                        std::max(size.cy / kGridTile, 1);
  const double dx = (_extent.XMax - _extent.XMin) / size.cx;
  const double dy = (_extent.YMax - _extent.YMin) / size.cy;
  TGIS_GridArray grid;
  int64_t count = 0;
  bool abort = false;
  for (int32_t c = 0; c < size.cx; c += kGridTile) {
    for (int32_t r = 0; r < size.cy; r += kGridTile) {
      const TGIS_Extent tile{_extent.XMin + c * dx, _extent.YMax - (r + kGridTile) * dy,
                             _extent.XMin + (c + kGridTile) * dx, _extent.YMax - r * dy};
      grid.assign(kGridTile, TGIS_SingleArray(kGridTile, kNoValue));
      GetGrid(tile, grid);
      writer->WriteGrid(c, r, grid);
      ++count;
      BusyShake(this, count, total, abort);
      if (abort) return;
    }
  }
  writer->SetOnBusy(OnBusy);
  FinalizeAsPaint(*writer, FInPaint);
}
