#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gdi/recorded_picture.h"

namespace platform::image {

// Left, top, right, bottom as the file gives them.
struct MetafileRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What reading a metafile found, for the check tool and the tests.
struct MetafileSummary {
  bool enhanced = false;  // EMF; otherwise the 16-bit format
  bool placeable = false;  // a 16-bit file with the placement header
  MetafileRect frame;   // the picture's frame, hundredths of a millimetre
  MetafileRect bounds;  // EMF: the drawing's bounds in device units; 16-bit: the window or the
                        // placement box, logical units
  std::uint64_t records = 0;
  std::uint64_t drawn = 0;    // records played (drawing, state and objects)
  std::uint64_t skipped = 0;  // records of kinds not played, comments included
};

struct MetafileReading {
  std::unique_ptr<gdi::RecordedPicture> picture;
  MetafileSummary summary;
};

// Reads an enhanced metafile (EMF) or a 16-bit metafile (WMF, with or without the placement
// header) into a recording. EMF files that also carry EMF+ records in comments are drawn from
// their EMF records. Records of kinds not played are skipped and counted. None when the data is
// not a metafile, a record runs past the end of the data, or the frame is empty or larger than
// 16 million pixels at 96 dots per inch. A recording holds at most 100,000 drawing calls; the
// records after them are skipped.
std::optional<MetafileReading> ReadMetafile(const std::uint8_t* data, std::size_t size);

}  // namespace platform::image
