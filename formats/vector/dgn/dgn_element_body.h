#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dgn {

// Converts 8 bytes of a VAX D-floating value, as design files store them, to an IEEE double:
// always finite (below 1.7e38), however large.
double VaxDToDouble(std::span<const std::uint8_t, 8> _bytes);

// The body of one element with a read position. Every reader advances the position by the size
// of its value, and a value that does not lie wholly inside the body reads as 0 (a text as the
// bytes that do): a short or damaged element gives zeros, never a read past its end.
class ElementBody {
 public:
  ElementBody() = default;
  explicit ElementBody(std::vector<std::uint8_t> _bytes) : bytes(std::move(_bytes)) {}

  std::int32_t Size() const { return static_cast<std::int32_t>(bytes.size()); }
  std::int32_t Position() const { return pos; }
  void SetPosition(std::int32_t _pos) { pos = _pos; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes; }
  std::vector<std::uint8_t>& MutableBytes() { return bytes; }

  std::uint8_t Byte();
  std::uint16_t Word();
  // 32 bits stored middle-endian: two little-endian 16-bit halves, the high half first.
  std::int32_t Long();
  // A range value: a long carrying a bias of 2^31.
  std::int32_t RangeValue();
  double Double();
  // The n bytes at the position (fewer when the body ends) as UTF-8 text; a text marked as
  // 16-bit (starting FF FD) becomes a byte string decoded in `_codePage`.
  std::string Text(std::int32_t _count, std::int32_t _codePage);

 private:
  // True when `_size` bytes from the position lie inside the body; advances in any case.
  bool take(std::int32_t _size, std::int32_t& _start);

  std::vector<std::uint8_t> bytes;
  std::int32_t pos = 0;
};

// The byte string of a 16-bit text's words after its FF FD marker: a word below 256 gives one
// byte, any other its high byte, then its low byte.
std::string SixteenBitTextBytes(std::span<const std::uint8_t> _bytes);

}  // namespace dgn
