#include "platform/metafile/metafile_reader.h"

#include "platform/image/picture_limits.h"
#include "platform/metafile/metafile_formats.h"

namespace platform::image {

std::unique_ptr<gdi::RecordedPicture> NewRecording(std::int64_t mm_width, std::int64_t mm_height) {
  constexpr std::int64_t kMaxHundredthsMm = std::int64_t{kMaxPictureSide} * 2540 / 96;
  if (mm_width <= 0 || mm_height <= 0 || mm_width > kMaxHundredthsMm ||
      mm_height > kMaxHundredthsMm)
    return nullptr;
  auto picture = std::make_unique<gdi::RecordedPicture>();
  picture->SetMMSize(static_cast<int>(mm_width), static_cast<int>(mm_height));
  // A metafile's own size is a sheet at most: an A0 sheet is 14 million pixels at 96 dpi. Its
  // pixels are made whole when it becomes a bitmap, so a frame claiming more is refused.
  constexpr std::int64_t kMaxMetafilePixels = std::int64_t{16} * 1024 * 1024;
  if (!PictureSizeAllowed(picture->Width(), picture->Height()) ||
      std::int64_t{picture->Width()} * picture->Height() > kMaxMetafilePixels)
    return nullptr;
  return picture;
}

std::optional<MetafileReading> ReadMetafile(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return std::nullopt;
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto emf = ReadEmf(bytes)) return emf;
  return ReadWmf(bytes);
}

}  // namespace platform::image
