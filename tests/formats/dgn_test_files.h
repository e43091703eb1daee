#pragma once

// Builds small version 7 design files byte by byte, so that each test shows the elements it is
// about and nothing else.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dgn_test {

using Bytes = std::vector<std::uint8_t>;

inline void PutWord(Bytes& _b, unsigned _v) {
  _b.push_back(static_cast<std::uint8_t>(_v & 0xFF));
  _b.push_back(static_cast<std::uint8_t>((_v >> 8) & 0xFF));
}

// Middle-endian: the high 16-bit half first, each half little-endian.
inline void PutLong(Bytes& _b, std::int32_t _v) {
  const auto u = static_cast<std::uint32_t>(_v);
  PutWord(_b, u >> 16);
  PutWord(_b, u & 0xFFFF);
}

// IEEE to VAX D-floating (exponent bias 129, hidden bit after the point, words swapped).
inline void PutDouble(Bytes& _b, double _v) {
  std::uint64_t vax = 0;
  if (_v != 0) {
    const auto ieee = std::bit_cast<std::uint64_t>(_v);
    const std::uint64_t sign = ieee >> 63;
    const std::uint64_t exponent = ((ieee >> 52) & 0x7FF) - (1023 - 129);
    const std::uint64_t fraction = ieee & ((std::uint64_t{1} << 52) - 1);
    vax = (sign << 63) | (exponent << 55) | (fraction << 3);
  }
  for (std::uint32_t half : {static_cast<std::uint32_t>(vax >> 32), static_cast<std::uint32_t>(vax)}) {
    _b.push_back(static_cast<std::uint8_t>(half >> 16));
    _b.push_back(static_cast<std::uint8_t>(half >> 24));
    _b.push_back(static_cast<std::uint8_t>(half));
    _b.push_back(static_cast<std::uint8_t>(half >> 8));
  }
}

// The symbology of a graphic element's display header.
struct Look {
  int Level = 1;
  int Color = 0;  // as stored
  int Weight = 0;
  int Style = 0;
  int Class = 0;
};

// A database linkage (entity, MSLINK with its low 24 bits).
struct Link {
  unsigned Entity;
  std::uint32_t MsLink;
};

class DesignFile {
 public:
  explicit DesignFile(bool _3d = false) : is3d(_3d) {}

  // A cell library starts 08 05 17 00: a colour table element on level 8, which is not applied.
  DesignFile& CellLibraryStart() { return raw(0x08, 5, Bytes(46, 0)); }

  // The design file header: working units and global origin (in storage units).
  DesignFile& Header(std::int32_t _subPerMaster, std::int32_t _uorPerSub, double _ox = 0,
                     double _oy = 0, double _oz = 0) {
    Bytes body(1532, 0);
    Bytes units;
    PutLong(units, _subPerMaster);
    PutLong(units, _uorPerSub);
    units.push_back('m');
    units.push_back(' ');
    units.push_back('c');
    units.push_back('m');
    std::copy(units.begin(), units.end(), body.begin() + 1108);
    Bytes origin;
    PutDouble(origin, _ox);
    PutDouble(origin, _oy);
    PutDouble(origin, _oz);
    std::copy(origin.begin(), origin.end(), body.begin() + 1236);
    raw(is3d ? 0xC8 : 0x08, 9, body);
    return *this;
  }

  // A graphic element: display header, the data, then the linkages.
  DesignFile& Graphic(int _type, const Look& _look, const Bytes& _data,
                      const std::vector<Link>& _links = {}, bool _complex = false,
                      bool _deleted = false, int _fillColor = -1) {
    Bytes body(28, 0);
    Bytes linkages;
    for (const Link& link : _links) {
      PutWord(linkages, 0x1007);
      PutWord(linkages, 0x5e62);
      PutWord(linkages, 0x0F81);
      PutWord(linkages, link.Entity);
      PutWord(linkages, link.MsLink & 0xFFFF);
      PutWord(linkages, link.MsLink >> 16);
      PutWord(linkages, 0);
      PutWord(linkages, 0);
    }
    if (_fillColor >= 0) {
      PutWord(linkages, 0x1007);
      PutWord(linkages, 0x41);
      PutWord(linkages, 0);
      PutWord(linkages, 0);
      linkages.push_back(static_cast<std::uint8_t>(_fillColor));
      linkages.push_back(0);
      PutWord(linkages, 0);
      PutWord(linkages, 0);
      PutWord(linkages, 0);
    }
    const std::size_t dataEnd = 32 + _data.size() + _data.size() % 2;
    // The attribute index counts words from body offset 28 to the linkages.
    PutWord(body, 0);
    body[26] = static_cast<std::uint8_t>((dataEnd - 28) / 2);
    body[27] = static_cast<std::uint8_t>((dataEnd - 28) / 2 >> 8);
    const unsigned properties = (_look.Class & 0x0F) | (linkages.empty() ? 0 : 0x800);
    body[28] = static_cast<std::uint8_t>(properties);
    body[29] = static_cast<std::uint8_t>(properties >> 8);
    body.push_back(static_cast<std::uint8_t>((_look.Style & 7) | (_look.Weight << 3)));
    body.push_back(static_cast<std::uint8_t>(_look.Color));
    body.insert(body.end(), _data.begin(), _data.end());
    if (body.size() % 2) body.push_back(0);
    body.insert(body.end(), linkages.begin(), linkages.end());
    const int first = (_look.Level & 0x3F) | (_complex ? 0x80 : 0);
    raw(first, _type | (_deleted ? 0x80 : 0), body);
    return *this;
  }

  // Point data in storage units: X, Y and, in a 3D file, Z.
  Bytes Points(const std::vector<std::vector<std::int32_t>>& _points) const {
    Bytes data;
    for (const auto& p : _points) {
      PutLong(data, p[0]);
      PutLong(data, p[1]);
      if (is3d) PutLong(data, p.size() > 2 ? p[2] : 0);
    }
    return data;
  }
  DesignFile& Line(const Look& _look, std::vector<std::vector<std::int32_t>> _points,
                   const std::vector<Link>& _links = {}, bool _complex = false) {
    return Graphic(3, _look, Points(_points), _links, _complex);
  }
  // A line string (4), shape (6) or curve (11).
  DesignFile& PointList(int _type, const Look& _look,
                        const std::vector<std::vector<std::int32_t>>& _points,
                        const std::vector<Link>& _links = {}, bool _complex = false,
                        int _fillColor = -1) {
    Bytes data;
    PutWord(data, static_cast<unsigned>(_points.size()));
    const Bytes points = Points(_points);
    data.insert(data.end(), points.begin(), points.end());
    return Graphic(_type, _look, data, _links, _complex, false, _fillColor);
  }
  // A complex chain (12) or shape (14) header; the words of its members (word 18) grow with the
  // elements marked complex that follow it.
  DesignFile& ComplexHeader(int _type, const Look& _look, int _components,
                            const std::vector<Link>& _links = {}) {
    Bytes data;
    PutWord(data, 0);
    PutWord(data, static_cast<unsigned>(_components));
    PutWord(data, 0);
    PutWord(data, 0);
    return OpenGroup([&] { Graphic(_type, _look, data, _links); });
  }
  // A 2D text: justification, rotation in 1/360000 degree, origin, bytes of text.
  DesignFile& Text(const Look& _look, int _justification, std::int32_t _rotation,
                   std::int32_t _x, std::int32_t _y, const Bytes& _text, bool _complex = false) {
    Bytes data;
    data.push_back(1);
    data.push_back(static_cast<std::uint8_t>(_justification));
    PutLong(data, 1000);
    PutLong(data, 1000);
    PutLong(data, _rotation);
    PutLong(data, _x);
    PutLong(data, _y);
    data.push_back(static_cast<std::uint8_t>(_text.size()));
    data.push_back(0);
    data.insert(data.end(), _text.begin(), _text.end());
    return Graphic(17, _look, data, {}, _complex);
  }
  // A 2D cell header with its origin; its members are the elements marked complex after it.
  DesignFile& Cell(const Look& _look, std::int32_t _x, std::int32_t _y) {
    Bytes data(80 - 32, 0);
    PutLong(data, _x);
    PutLong(data, _y);
    return OpenGroup([&] { Graphic(2, _look, data); });
  }
  // A colour table element: 768 bytes of R, G, B from element offset 38.
  DesignFile& ColorTable(const Bytes& _rgb, int _level = 1) {
    Bytes body(34, 0);
    body.insert(body.end(), _rgb.begin(), _rgb.end());
    return raw(_level, 5, body);
  }
  DesignFile& raw(int _first, int _second, const Bytes& _body) {
    // A member of the open cell or complex element counts among its words; anything else
    // closes it.
    if (groupAt < bytes.size()) {
      if (_first & 0x80)
        addGroupWords(static_cast<unsigned>(2 + _body.size() / 2));
      else
        groupAt = SIZE_MAX;
    }
    bytes.push_back(static_cast<std::uint8_t>(_first));
    bytes.push_back(static_cast<std::uint8_t>(_second));
    PutWord(bytes, static_cast<unsigned>(_body.size() / 2));
    bytes.insert(bytes.end(), _body.begin(), _body.end());
    return *this;
  }

  Bytes Finish() const {
    Bytes result = bytes;
    result.push_back(0xFF);
    result.push_back(0xFF);
    return result;
  }

  std::string Save(const std::filesystem::path& _path) const { return SaveBytes(_path, Finish()); }
  std::size_t Size() const { return bytes.size(); }

  static std::string SaveBytes(const std::filesystem::path& _path, const Bytes& _bytes) {
    std::ofstream out(_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
    return _path.string();
  }

 private:
  // Writes a header with `_write` and opens its group: the words of members counted after word
  // 18 start with the header's own.
  template <typename Write>
  DesignFile& OpenGroup(Write _write) {
    const std::size_t at = bytes.size();
    _write();
    groupAt = at;
    bytes[at + 36] = bytes[at + 37] = 0;
    addGroupWords(static_cast<unsigned>((bytes.size() - at - 38) / 2));
    return *this;
  }
  void addGroupWords(unsigned _words) {
    const unsigned total = bytes[groupAt + 36] + 256u * bytes[groupAt + 37] + _words;
    bytes[groupAt + 36] = static_cast<std::uint8_t>(total & 0xFF);
    bytes[groupAt + 37] = static_cast<std::uint8_t>(total >> 8);
  }

  bool is3d;
  Bytes bytes;
  std::size_t groupAt = SIZE_MAX;
};

}  // namespace dgn_test
