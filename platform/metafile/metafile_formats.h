#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/metafile/metafile_reader.h"

namespace platform::image {

// The two record formats behind ReadMetafile; each answers none for data not of its format.
std::optional<MetafileReading> ReadEmf(std::span<const std::uint8_t> data);
std::optional<MetafileReading> ReadWmf(std::span<const std::uint8_t> data);

// A new recording of `mm_width` x `mm_height` hundredths of a millimetre, or none when that is
// empty or larger than a picture may be.
std::unique_ptr<gdi::RecordedPicture> NewRecording(std::int64_t mm_width, std::int64_t mm_height);

}  // namespace platform::image
