#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The byte layout of the SVG reader's drawing list: little-endian numbers without padding.
namespace styling::svgrecord {

struct Header {
  std::int32_t kind = 0;
  std::uint32_t fillColor = 0;
  std::uint8_t noFill = 0;
  std::uint32_t strokeColor = 0;
  std::int32_t strokeWidth = 0;
  std::uint8_t penStyle = 0;
  std::int32_t pointCount = 0;
  std::uint8_t visible = 0;
  // How overlapping parts fill: 0 nonzero (SVG's default), 1 even-odd.
  std::uint8_t evenOdd = 0;
  // Of the fill (and text) and of the stroke: 255 opaque down to 0 invisible.
  std::uint8_t fillAlpha = 255;
  std::uint8_t strokeAlpha = 255;
};

void PutInt32(std::vector<std::uint8_t>& _out, std::int32_t _value);
void PutDouble(std::vector<std::uint8_t>& _out, double _value);
void PutHeader(std::vector<std::uint8_t>& _out, const Header& _header);

// Reads a drawing list from its start; every read answers false, and reads nothing, when the
// list ends before the value does.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> _list) : FList(_list) {}

  bool ReadInt32(std::int32_t& _value);
  bool ReadDouble(double& _value);
  bool ReadHeader(Header& _header);
  // The next `_count` bytes, when that many remain.
  bool ReadBytes(std::size_t _count, std::span<const std::uint8_t>& _bytes);
  // Passes over the next `_count` bytes, when that many remain.
  bool Skip(std::size_t _count);
  std::size_t Remaining() const { return FList.size() - FPos; }

 private:
  bool Raw(void* _target, std::size_t _count);
  std::span<const std::uint8_t> FList;
  std::size_t FPos = 0;
};

}  // namespace styling::svgrecord
