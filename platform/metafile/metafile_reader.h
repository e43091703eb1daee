#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/image/metafile_codec.h"

namespace platform::image {

// Reads an enhanced metafile (EMF) or a 16-bit metafile (WMF, with or without the placement
// header) into a recording. EMF files that also carry EMF+ records in comments are drawn from
// their EMF records. Records of kinds not played are skipped and counted; damaged records (too
// short for their kind, counts or offsets past their end, object indices past the table the
// header declares, bitmaps whose bytes do not make the bitmap their header declares, transforms
// that are not finite or cannot be inverted, saves nested past any drawing's depth) are skipped
// and counted apart, and a
// record whose size is wrong (zero, or past the end of the data) ends the reading, the records
// before it drawn. None when the data is not a metafile or the frame is empty or larger than 16
// million pixels at 96 dots per inch. A recording holds as much work as the player's caps let
// through (MetafilePlayer::Full); the records after are skipped and counted.
std::optional<MetafileReading> ReadMetafile(const std::uint8_t* data, std::size_t size);

}  // namespace platform::image
