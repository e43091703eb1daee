/*
 * Connects the raster formats to the layer registry. RegisterRasterLayers is the way in and runs
 * registerAll a single time; that installs the transform reader, registers each layer type with a
 * factory, its extensions and its operations, and finally registers the writer classes. The
 * factories create a layer only when they are called, so registering opens nothing.
 */
#include "formats/raster/raster_layers.h"

#include <mutex>

#include "formats/raster/layer_jpg.h"
#include "formats/raster/layer_png.h"
#include "formats/raster/raster_writer_classes.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "formats/raster/transform_file.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/layers/layer_transform.h"

namespace formats {

namespace {

// The drivers' operations: the set of the operation ordinals 1, 2 and 4, or of 1 alone.
constexpr TGIS_RegisteredOperations kTiffOperations = 22;
// Each ordinal n is the bit 1 << n: 2 + 4 + 16 = 22 for ordinals 1, 2 and 4, and 2 for ordinal 1
// alone.
constexpr TGIS_RegisteredOperations kPictureOperations = 22;
constexpr TGIS_RegisteredOperations kReadOnlyOperations = 2;

void registerAll() {
  GisSetTransformReader(GisReadTransformFile);
  RegisterLayer("ZQ-TIFF", "Tag Image File Format",
                [] { return std::make_unique<TGIS_LayerTIFF>(); }, ".tif;.tiff",
                gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, kTiffOperations, true);
  RegisterLayer("ZQ-JPEG", "JPEG File Interchange Format",
                [] { return std::make_unique<TGIS_LayerJPG>(); }, ".jpg;.jpeg",
                gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, kPictureOperations,
                true);
  // These files are opened by the same class as JPEG; only the name, the extension, the narrower
  // operations and the last flag differ.
  RegisterLayer("ZQ-PSI", "Pictometry Oblique Images",
                [] { return std::make_unique<TGIS_LayerJPG>(); }, ".psi",
                gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, kReadOnlyOperations,
                false);
  RegisterLayer("ZQ-PNG", "Portable Network Graphic",
                [] { return std::make_unique<TGIS_LayerPNG>(); }, ".png",
                gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, kPictureOperations,
                true);
  RegisterRasterWriterClasses();
}

}  // namespace

void RegisterRasterLayers() {
  // Threads that call at the same time wait until the first has finished, so none returns to a
  // half-filled registry. Should registerAll throw, the flag stays unset and the next call runs it
  // again.
  static std::once_flag once;
  std::call_once(once, registerAll);
}

}  // namespace formats
