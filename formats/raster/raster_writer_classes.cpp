/*
 * Fills the viewer's table of raster writers. Each entry pairs an extension and a kind with two
 * factories, one making an empty writer and one making a writer from a request. Formats with a
 * class of their own go through the Register template, while the GDAL writer is entered by hand
 * once for each kind.
 */
#include "formats/raster/raster_writer_classes.h"

#include <memory>

#include "formats/raster/file_bmp.h"
#include "formats/raster/file_flt.h"
#include "formats/raster/file_gdal.h"
#include "formats/raster/file_grd.h"
#include "formats/raster/file_jpeg.h"
#include "formats/raster/file_png.h"
#include "formats/raster/tiff/file_tiff.h"
#include "viewer/raster_writers.h"

namespace formats {

namespace {

// A Writer needs a default constructor and one taking the request's eight values in this order.
// The last member stays empty because such an entry is described by its extension alone.
template <typename Writer>
void Register(const char* _extension, viewer::RasterWriterKind _kind) {
  viewer::RegisterRasterWriter(
      {_extension, _kind, [] { return std::make_unique<Writer>(); },
       [](const viewer::RasterWriterRequest& _r) {
         return std::make_unique<Writer>(_r.Path, _r.Extent, _r.Width, _r.Height, _r.Compression,
                                         _r.Subformat, _r.Dpi, _r.CS);
       },
       {}});
}

}  // namespace

void RegisterRasterWriterClasses() {
  using enum viewer::RasterWriterKind;
  Register<TGIS_FileBMP>(".bmp", Picture);
  Register<TGIS_FileTIFF>(".tif", Picture);
  Register<TGIS_FilePNG>(".png", Picture);
  Register<TGIS_FileJPEG>(".jpg", Picture);
  Register<TGIS_FileFLT>(".flt", Grid);
  Register<TGIS_FileGRD>(".grd", Grid);
  // These entries have no extension and bring a function that asks TGIS_FileGDAL::CanWrite about
  // the path instead. The lambdas capture kind by value, since they outlive the loop's pass.
  for (const viewer::RasterWriterKind kind : {Picture, Grid}) {
    viewer::RegisterRasterWriter(
        {"", kind, [kind] { return std::make_unique<TGIS_FileGDAL>(kind); },
         [kind](const viewer::RasterWriterRequest& _r) {
           return std::make_unique<TGIS_FileGDAL>(kind, _r);
         },
         [kind](const std::string& _path) { return TGIS_FileGDAL::CanWrite(_path, kind); }});
  }
}

}  // namespace formats
