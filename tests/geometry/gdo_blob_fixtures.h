#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interchange_fixtures.h"

namespace gdo_test {

// A GeoMedia blob put together field by field.
class Blob {
 public:
  Blob& Header(std::uint16_t _kind) {
    interchange_test::AppendUInt32(bytes, 0x0FD20000u | _kind);
    for (std::uint32_t word : {0x11CF8CBCu, 0x0008DEABu, 0x69B70136u})
      interchange_test::AppendUInt32(bytes, word);
    return *this;
  }
  Blob& Int(std::int32_t _value) {
    interchange_test::AppendUInt32(bytes, static_cast<std::uint32_t>(_value));
    return *this;
  }
  Blob& Double(double _value) {
    interchange_test::AppendDouble(bytes, _value);
    return *this;
  }
  Blob& Triple(double _x, double _y, double _z) { return Double(_x).Double(_y).Double(_z); }
  Blob& Byte(std::uint8_t _value) {
    bytes.push_back(_value);
    return *this;
  }
  Blob& Raw(const std::vector<std::uint8_t>& _raw) {
    bytes.insert(bytes.end(), _raw.begin(), _raw.end());
    return *this;
  }
  // A member: its length, then its bytes.
  Blob& Element(const Blob& _member) {
    Int(static_cast<std::int32_t>(_member.bytes.size()));
    return Raw(_member.bytes);
  }

  std::vector<std::uint8_t> bytes;
};

inline Blob Point(double _x, double _y, double _z) {
  return Blob().Header(0xFFC0).Triple(_x, _y, _z);
}

// A polyline (0xFFC2) or polygon (0xFFC3) of points in the plane, Z 0.
inline Blob Counted(std::uint16_t _kind, std::initializer_list<TGIS_Point> _points) {
  Blob blob;
  blob.Header(_kind).Int(static_cast<std::int32_t>(_points.size()));
  for (const TGIS_Point& p : _points) blob.Triple(p.X, p.Y, 0);
  return blob;
}

inline Blob Collection(std::initializer_list<Blob> _members, std::uint16_t _kind = 0xFFC6) {
  Blob blob;
  blob.Header(_kind).Int(static_cast<std::int32_t>(_members.size()));
  for (const Blob& member : _members) blob.Element(member);
  return blob;
}

// A text point at (1, 2, 3) of the angle, format and alignment, with the text's bytes.
inline Blob TextPoint(double _angle, std::uint8_t _format, std::uint8_t _alignment,
                      const std::string& _text) {
  Blob blob;
  blob.Header(0xFFC9).Triple(1, 2, 3).Double(_angle);
  for (int i = 0; i < 26; ++i) blob.Byte(0xAA);
  blob.Byte(_format).Byte(_alignment).Int(static_cast<std::int32_t>(_text.size()));
  return blob.Raw(std::vector<std::uint8_t>(_text.begin(), _text.end()));
}

}  // namespace gdo_test
