#pragma once

// Builds small version 8 designs: elements written field by field, zlib-compressed into element
// streams, and put into a compound file by the tests' own writer (non-model storage "Dgn^Nm",
// default model "Dgn-Md" / "#000000" with its header "Dgn~Mh" and graphic storage "Dgn^G").

#include <zlib.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/compound_file_writer.h"

namespace dgn8_test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& _b, unsigned _v) {
  _b.push_back(static_cast<std::uint8_t>(_v));
  _b.push_back(static_cast<std::uint8_t>(_v >> 8));
}
inline void Put32(Bytes& _b, std::uint32_t _v) {
  for (int i = 0; i < 4; ++i) _b.push_back(static_cast<std::uint8_t>(_v >> (8 * i)));
}
inline void PutDouble(Bytes& _b, double _v) {
  const auto u = std::bit_cast<std::uint64_t>(_v);
  for (int i = 0; i < 8; ++i) _b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
inline void PutPoints(Bytes& _b, const std::vector<std::vector<double>>& _points, bool _3d = false) {
  for (const auto& p : _points) {
    PutDouble(_b, p[0]);
    PutDouble(_b, p[1]);
    if (_3d) PutDouble(_b, p.size() > 2 ? p[2] : 0);
  }
}

// The look of a graphic element as stored.
struct Look {
  std::uint32_t Level = 1;
  std::uint32_t Color = 0;
  std::uint32_t Weight = 0;
  std::int32_t Style = 0;
  bool Invisible = false;
  bool Is3D = false;
};

inline Bytes Element(int _type, bool _graphic, const Look& _look, const Bytes& _data,
                     const Bytes& _linkages = {}) {
  Bytes e;
  Put32(e, 0);
  Put16(e, static_cast<unsigned>(_type));
  Put16(e, _graphic ? 0x1000 : 0);
  Put32(e, 0);  // size, set below
  Put32(e, 0);
  Put32(e, _look.Level);
  e.resize(36, 0);
  if (_graphic) {
    Put32(e, 0);
    Put32(e, 0);
    Put16(e, (_look.Invisible ? 0x80 : 0) | (_look.Is3D ? 0x800 : 0));
    Put16(e, 0);
    Put32(e, static_cast<std::uint32_t>(_look.Style));
    Put32(e, _look.Weight);
    Put32(e, _look.Color);
    e.resize(108, 0);
  }
  e.insert(e.end(), _data.begin(), _data.end());
  e.insert(e.end(), _linkages.begin(), _linkages.end());
  if (e.size() % 2) e.push_back(0);
  const auto words = static_cast<std::uint32_t>((e.size() - 4) / 2);
  for (int i = 0; i < 4; ++i) e[8 + i] = static_cast<std::uint8_t>(words >> (8 * i));
  return e;
}

inline Bytes DatabaseLinkage(unsigned _entity, std::uint32_t _msLink) {
  Bytes b;
  Put16(b, 0x1007);
  Put16(b, 0x5E62);
  Put16(b, 0);
  Put16(b, _entity);
  Put32(b, _msLink);
  Put32(b, 0);
  return b;
}

inline Bytes FillLinkage(std::uint8_t _color) {
  Bytes b;
  Put16(b, 0x1007);
  Put16(b, 0x41);
  b.resize(b.size() + 6, 0);
  b.push_back(_color);
  b.push_back(0);
  b.resize(b.size() + 6, 0);
  return b;
}

// A line string (4), shape (6), curve (11) or B-spline pole element (21).
inline Bytes PointList(int _type, const Look& _look, const std::vector<std::vector<double>>& _points,
                       const Bytes& _linkages = {}) {
  Bytes d;
  Put32(d, static_cast<std::uint32_t>(_points.size()));
  Put32(d, 0);
  PutPoints(d, _points, _look.Is3D);
  return Element(_type, true, _look, d, _linkages);
}

inline Bytes Line(const Look& _look, const std::vector<std::vector<double>>& _points, const Bytes& _linkages = {}) {
  Bytes d;
  PutPoints(d, _points, _look.Is3D);
  return Element(3, true, _look, d, _linkages);
}

// An ellipse (15), or an arc (16) from `_start` over `_sweep` radians; 2D.
inline Bytes Ellipse(const Look& _look, bool _arc, double _start, double _sweep, double _a, double _b,
                     double _rotation, double _cx, double _cy) {
  Bytes d;
  if (_arc) {
    PutDouble(d, _start);
    PutDouble(d, _sweep);
  }
  PutDouble(d, _a);
  PutDouble(d, _b);
  PutDouble(d, _rotation);
  PutPoints(d, {{_cx, _cy}});
  return Element(_arc ? 16 : 15, true, _look, d);
}

// A 2D text at (x, y) with its stored bytes.
inline Bytes Text(const Look& _look, int _justification, double _rotation, double _x, double _y,
                  const Bytes& _text) {
  Bytes d(4, 0);
  Put16(d, static_cast<unsigned>(_justification));
  Put16(d, static_cast<unsigned>(_text.size()));
  d.resize(d.size() + 32, 0);
  PutDouble(d, _rotation);
  PutPoints(d, {{_x, _y}});
  Put16(d, 0);
  d.insert(d.end(), _text.begin(), _text.end());
  return Element(17, true, _look, d);
}

inline Bytes CurveHeader(const Look& _look, std::uint32_t _u2, std::uint32_t _u3) {
  Bytes d;
  Put32(d, 0);
  Put32(d, _u2);
  Put32(d, _u3);
  Put32(d, 0);
  return Element(27, true, _look, d);
}

inline Bytes ComplexHeader(int _type, const Look& _look, std::uint32_t _components, const Bytes& _linkages = {}) {
  Bytes d;
  Put32(d, _components);
  Put32(d, 0);
  return Element(_type, true, _look, d, _linkages);
}

inline Bytes Cell(const Look& _look, std::uint32_t _members, double _x, double _y) {
  Bytes d;
  Put32(d, _members);
  Put32(d, 0);
  PutPoints(d, {{0, 0}, {0, 0}});
  d.resize(d.size() + 32, 0);
  PutPoints(d, {{_x, _y}});
  return Element(2, true, _look, d);
}

// A colour table element (type 5, level 1): 768 bytes of R, G, B.
inline Bytes ColorTable(const Bytes& _rgb) {
  Bytes d(2, 0);
  d.insert(d.end(), _rgb.begin(), _rgb.end());
  return Element(5, false, {}, d);
}

// A level record (type 95, level 1) whose elements take this style, weight and colour.
inline Bytes Level(std::uint32_t _id, bool _shown, std::int32_t _style, std::uint32_t _weight,
                   std::uint32_t _color) {
  Bytes d;
  Put32(d, _id);
  Put32(d, 0);
  Put16(d, 1);
  Put16(d, _shown ? 0x20 : 0);
  for (int i = 0; i < 5; ++i) Put32(d, 0);
  Put32(d, static_cast<std::uint32_t>(_style));
  Put32(d, _weight);
  Put32(d, _color);
  Put32(d, 0);
  d.resize(d.size() + 24, 0);
  return Element(95, false, {}, d);
}

inline Bytes Deflate(const Bytes& _plain) {
  uLongf size = compressBound(static_cast<uLong>(_plain.size()));
  Bytes packed(size);
  compress2(packed.data(), &size, _plain.data(), static_cast<uLong>(_plain.size()), 9);
  packed.resize(size);
  return packed;
}

// An element stream: its 16-byte prefix, then the zlib data of the elements.
inline Bytes ElementStream(const std::vector<Bytes>& _elements) {
  Bytes plain;
  for (const Bytes& e : _elements) plain.insert(plain.end(), e.begin(), e.end());
  Bytes stream(16, 0);
  const Bytes packed = Deflate(plain);
  stream.insert(stream.end(), packed.begin(), packed.end());
  return stream;
}

// The model header stream: origin and units where the reader looks for them.
inline Bytes ModelHeader(double _ox, double _oy, double _oz, double _perUnit, double _perSub) {
  Bytes plain(4340, 0);
  Bytes values;
  PutDouble(values, _ox);
  PutDouble(values, _oy);
  PutDouble(values, _oz);
  std::copy(values.begin(), values.end(), plain.begin() + 4212);
  values.clear();
  PutDouble(values, _perUnit);
  PutDouble(values, _perSub);
  std::copy(values.begin(), values.end(), plain.begin() + 4324);
  return Deflate(plain);
}

struct Design {
  std::vector<ole_test::Node> Tables;    // streams of "Dgn^Nm"
  Bytes Header = ModelHeader(0, 0, 0, 1, 1);
  std::vector<ole_test::Node> Graphics;  // streams of "Dgn^G"

  ole_test::Layout Write(std::uint32_t _sectorSize = 512) const {
    using ole_test::Node;
    std::vector<Node> model = Graphics;
    return ole_test::Writer(_sectorSize)
        .Write({Node::Dir("Dgn^Nm", Tables),
                Node::Dir("Dgn-Md", {Node::Dir("#000000", {Node::Stream("Dgn~Mh", Header),
                                                           Node::Dir("Dgn^G", model)})})});
  }
};

}  // namespace dgn8_test
