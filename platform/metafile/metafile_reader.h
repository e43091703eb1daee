#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/image/metafile_codec.h"

namespace platform::image {

// Reads an enhanced metafile (EMF) or a 16-bit metafile (WMF, with or without the placement
// header) into a recording. EMF files that also carry EMF+ records in comments are drawn from
// their EMF records. Records of kinds not played are skipped and counted. None when the data is
// not a metafile, a record runs past the end of the data, or the frame is empty or larger than
// 16 million pixels at 96 dots per inch. A recording holds at most 100,000 drawing calls; the
// records after them are skipped.
std::optional<MetafileReading> ReadMetafile(const std::uint8_t* data, std::size_t size);

}  // namespace platform::image
