/*
 * Turns a projection code into an EPSG code by its offset within a listed run.
 */
#include "formats/raster/tiff/geotiff_projection_codes.h"

namespace formats::tiff {

int32_t EpsgOfProjectionCode(int32_t _code) {
  for (const ProjectionCodeRun& run : ProjectionCodeRuns())
    if (_code >= run.First && _code <= run.Last) return run.FirstEpsg + (_code - run.First);
  return 0;
}

}  // namespace formats::tiff
