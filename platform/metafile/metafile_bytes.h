/*
 * Gives little-endian access to bytes it views but does not own, so the underlying buffer must
 * outlive the reader. The signed, float, point and rectangle readers are all built on U16 and U32,
 * which test their range through Has. A number read out of range looks the same as a stored 0, and
 * only a Has check tells the two apart.
 */
#pragma once

#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace platform::image {

// One record of a metafile: little-endian numbers read only within the record. A read past its
// end answers 0; handlers check the sizes they need with Has() first.
class RecordBytes {
 public:
  explicit RecordBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool Has(std::size_t offset, std::size_t length) const {
    // Subtracting after the first test avoids the wrap that offset + length could have: in 10
    // bytes, offset 8 with length 4 fails because 4 > 2.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // Not range-checked: the caller must establish the range with Has first.
  const std::uint8_t* At(std::size_t offset) const { return bytes_.data() + offset; }
  std::span<const std::uint8_t> Span(std::size_t offset, std::size_t length) const {
    return Has(offset, length) ? bytes_.subspan(offset, length) : std::span<const std::uint8_t>();
  }

  std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? bytes_[at] : 0; }
  std::uint16_t U16(std::size_t at) const {
    return Has(at, 2) ? static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8) : 0;
  }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    if (!Has(at, 4)) return 0;
    // Widened to unsigned before shifting, since a byte of 0x80 or more shifted by 24 as an int
    // would reach the sign bit.
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float value;
    // Copies the bit pattern unchanged, so the result can be NaN or infinite and callers must test
    // for that.
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  QPointF Point32(std::size_t at) const { return QPointF(I32(at), I32(at + 4)); }
  QPointF Point16(std::size_t at) const { return QPointF(I16(at), I16(at + 2)); }
  // Left, top, right, bottom.
  QRectF Rect32(std::size_t at) const { return QRectF(Point32(at), Point32(at + 8)); }

  // `count` points from `at`, 32- or 16-bit; none when they do not fit in the record.
  std::optional<std::vector<QPointF>> Points(std::size_t at, std::uint64_t count,
                                             bool wide) const {
    const std::size_t each = wide ? 8 : 4;
    // Dividing first keeps a huge count from wrapping the product or reaching reserve: 100 bytes
    // hold at most 12 wide points.
    if (count > bytes_.size() / each || !Has(at, static_cast<std::size_t>(count) * each))
      return std::nullopt;
    std::vector<QPointF> points;
    points.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < count; ++i)
      points.push_back(wide ? Point32(at + i * each) : Point16(at + i * each));
    return points;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace platform::image
