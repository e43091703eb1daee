#pragma once

#include <cstdint>
#include <span>

namespace formats::tiff {

// A run of GeoTIFF projection codes whose EPSG projected systems follow one another.
struct ProjectionCodeRun {
  int32_t First = 0;
  int32_t Last = 0;
  int32_t FirstEpsg = 0;
};

// The runs in ascending order of projection code.
std::span<const ProjectionCodeRun> ProjectionCodeRuns();

// The EPSG projected system a GeoTIFF projection code stands for; 0 for a code not listed.
int32_t EpsgOfProjectionCode(int32_t _code);

}  // namespace formats::tiff
