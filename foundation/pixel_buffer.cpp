/*
 * Sizes, allocates and addresses the colour and alpha planes of a picture. The constructor passes
 * each plane's byte count through PlaneBytes before resizing, and the vector then takes its memory
 * through ZeroedBytes, which picks a source by size. Pixel and SetPixel go through CheckPosition
 * before they form an address.
 */
#include "foundation/pixel_buffer.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "foundation/huge_page_mapping.h"

namespace {

// The byte count of a plane, refused when it would not fit the address range.
std::size_t PlaneBytes(std::int64_t _rowBytes, std::int32_t _rows) {
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 2;
  // Dividing the limit instead of multiplying keeps the test itself from overflowing; the check
  // for rows above 0 avoids a division by zero.
  if (_rows > 0 && _rowBytes > limit / _rows) throw std::length_error("picture too large");
  const std::int64_t bytes = _rowBytes * _rows;
  if (static_cast<std::uint64_t>(bytes) > std::numeric_limits<std::size_t>::max() / 2)
    throw std::length_error("picture too large");
  return static_cast<std::size_t>(bytes);
}

}  // namespace

TGIS_PixelBuffer::TGIS_PixelBuffer(std::int32_t _width, std::int32_t _height, bool _withAlpha) {
  if (_width < 0 || _height < 0) throw std::length_error("negative picture size");
  FBits.resize(PlaneBytes(RowStride(_width), _height));
  // Alpha rows are not padded: at width 5 a colour row takes 16 bytes, an alpha row 5.
  if (_withAlpha) FAlpha.resize(PlaneBytes(_width, _height));
  FWidth = _width;
  FHeight = _height;
}

std::uint8_t* TGIS_PixelBuffer::ZeroedBytes::allocate(std::size_t _count) {
#if CORVAXA_HUGE_PAGE_MAPPINGS
  if (_count >= foundation::kHugePageMappedFrom)
    return static_cast<std::uint8_t*>(foundation::MapHugePages(foundation::HugePageRounded(_count)));
#endif
  void* bytes = std::calloc(_count, 1);
  if (bytes == nullptr) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(bytes);
}

void TGIS_PixelBuffer::ZeroedBytes::deallocate(std::uint8_t* _bytes,
                                               [[maybe_unused]] std::size_t _count) {
#if CORVAXA_HUGE_PAGE_MAPPINGS
  // The vector hands back the count it allocated with, so the same threshold and rounding choose
  // the matching release. Change both functions together.
  if (_count >= foundation::kHugePageMappedFrom) {
    foundation::UnmapHugePages(_bytes, foundation::HugePageRounded(_count));
    return;
  }
#endif
  std::free(_bytes);
}

void TGIS_PixelBuffer::CheckPosition(std::int32_t _x, std::int32_t _y) const {
  if (_x < 0 || _y < 0 || _x >= FWidth || _y >= FHeight)
    throw std::out_of_range("pixel outside the picture");
}

TGIS_PixelBGR TGIS_PixelBuffer::Pixel(std::int32_t _x, std::int32_t _y) const {
  CheckPosition(_x, _y);
  const std::uint8_t* p = Row(_y) + static_cast<std::int64_t>(_x) * 3;
  return {p[0], p[1], p[2]};
}

void TGIS_PixelBuffer::SetPixel(std::int32_t _x, std::int32_t _y, TGIS_PixelBGR _value) {
  CheckPosition(_x, _y);
  std::uint8_t* p = Row(_y) + static_cast<std::int64_t>(_x) * 3;
  p[0] = _value.B;
  p[1] = _value.G;
  p[2] = _value.R;
}
