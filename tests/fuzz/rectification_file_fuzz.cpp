// Rectification files (".trn") travel with pictures: whatever bytes they hold, reading one must
// end in a transform, none, EGIS_Exception (the file) or EConvertError (a point field), and a
// transform read carries points without crashing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "formats/raster/transform_file.h"
#include "foundation/conversion_error.h"
#include "foundation/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/corvaxa-trn-fuzz-" + std::to_string(::getpid()) + ".trn";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    std::unique_ptr<TGIS_Transform> transform = GisReadTransformFile(path);
    if (transform) {
      const TGIS_Point p = transform->Transform({12.5, -3});
      (void)transform->Untransform(p);
    }
  } catch (const EGIS_Exception&) {
  } catch (const EConvertError&) {
  }
  return 0;
}
