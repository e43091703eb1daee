#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace styling_test {

// Writes binary metafile elements: a 16-bit big-endian header of class, element id and
// parameter length (the long form, a second word, from 31 bytes up), the parameters and a pad
// byte after an odd length.
class CgmWriter {
 public:
  CgmWriter& Element(int _class, int _id, const std::string& _params) {
    const std::size_t length = _params.size();
    const int shortLength = length >= 31 ? 31 : static_cast<int>(length);
    Word(_class << 12 | _id << 5 | shortLength);
    if (length >= 31) Word(static_cast<int>(length));
    bytes += _params;
    if (length % 2 != 0) bytes += '\0';
    return *this;
  }
  std::string bytes;

  // Parameter texts.
  static std::string Int16(std::initializer_list<int> _values) {
    std::string out;
    for (const int v : _values) {
      out += static_cast<char>((v >> 8) & 0xFF);
      out += static_cast<char>(v & 0xFF);
    }
    return out;
  }
  static std::string Byte(std::initializer_list<int> _values) {
    std::string out;
    for (const int v : _values) out += static_cast<char>(v & 0xFF);
    return out;
  }
  // 32-bit IEEE floating-point reals, big-endian.
  static std::string Float32(std::initializer_list<float> _values) {
    std::string out;
    for (const float v : _values) {
      const auto bits = std::bit_cast<std::uint32_t>(v);
      for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((bits >> shift) & 0xFF);
    }
    return out;
  }
  // 16.16 fixed-point reals: a signed whole part and an unsigned fraction.
  static std::string Fixed(std::initializer_list<double> _values) {
    std::string out;
    for (const double v : _values) {
      const int whole = static_cast<int>(v >= 0 ? v : v - 1);
      const int fraction = static_cast<int>((v - whole) * 65536);
      out += Int16({whole, fraction});
    }
    return out;
  }

 private:
  void Word(int _value) {
    bytes += static_cast<char>((_value >> 8) & 0xFF);
    bytes += static_cast<char>(_value & 0xFF);
  }
};

// The clear-text line drawing and its binary twin.
inline constexpr char kClearLine[] =
    "BEGMF x; VDCEXT 0 0 10 10; LINECOLR 1; LINE 0 0 10 10; ENDMF;";

inline std::string BinaryLine() {
  CgmWriter w;
  w.Element(0, 1, "\x01x")                              // BEGIN METAFILE "x"
      .Element(2, 6, CgmWriter::Int16({0, 0, 10, 10}))  // VDC EXTENT
      .Element(5, 4, CgmWriter::Byte({1}))              // LINE COLOUR 1
      .Element(4, 1, CgmWriter::Int16({0, 0, 10, 10}))  // POLYLINE
      .Element(0, 2, "");                               // END METAFILE
  return w.bytes;
}

}  // namespace styling_test
