#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_crc.h"
#include "tests/formats/dwg_test_bits.h"
#include "tests/formats/dwg_test_drawings.h"

// R2000 drawings with objects, built for the layer's tests: the header variables are all zero
// bits, so a drawing chooses its space through a layout named "Model" and the block header that
// names it. Objects get the handles 1, 2, ... in the order they are added and stand in the object
// map in that order.
// The columns and rows of an array insert, `Spacing` apart both ways; no columns for a plain one.
struct DwgTestArray {
  std::uint8_t Columns = 0, Rows = 0;
  double Spacing = 0;
};

class DwgTestDrawing {
 public:
  // An absolute reference (code 5) to a handle; 0 is the null reference.
  static void Ref(DwgTestBits& _w, std::uint32_t _handle) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t v = _handle; v != 0; v >>= 8) bytes.insert(bytes.begin(), v & 0xFF);
    _w.RC(static_cast<std::uint8_t>(0x50 | bytes.size())).Bytes(bytes);
  }
  static void Zeros(DwgTestBits& _w, const char* _forms) {
    for (const char* f = _forms; *f; ++f) {
      if (*f == 'S' || *f == 'D' || *f == 'T' || *f == 'L') _w.Bits("10");  // BS, BD, TV, BL zero
      if (*f == 'B') _w.Bits("0");
      if (*f == 'R') _w.RL(0).RL(0);  // RD zero
    }
  }
  static void RawDouble(DwgTestBits& _w, double _v) {
    std::uint64_t image;
    std::memcpy(&image, &_v, 8);
    for (int i = 0; i < 8; ++i) _w.RC(static_cast<std::uint8_t>(image >> (8 * i)));
  }
  // A BL in its four-byte form.
  static void LongBL(DwgTestBits& _w, std::uint32_t _v) { _w.Bits("00").RL(_v); }

  // The next object's handle.
  std::uint32_t NextHandle() const { return static_cast<std::uint32_t>(objects_.size()) + 1; }

  // Type code, then the common data of a plain object (handle, no extended data, no reactors).
  DwgTestBits StartObject(std::uint8_t _type, std::uint32_t _reactors = 0) const {
    DwgTestBits w;
    w.SmallBS(_type).RL(0).RC(0x01).RC(static_cast<std::uint8_t>(NextHandle())).Bits("10");
    if (_reactors == 0) w.Bits("10");
    else LongBL(w, _reactors);
    return w;
  }
  // Type code, then the common data of a model-space entity without links: colour index
  // _color (256 by layer), line type by layer.
  DwgTestBits StartEntity(std::uint8_t _type, std::uint32_t _color = 256,
                          std::uint32_t _reactors = 0) const {
    DwgTestBits w;
    w.SmallBS(_type).RL(0).RC(0x01).RC(static_cast<std::uint8_t>(NextHandle())).Bits("10");
    w.Bits("0").Bits("10");  // no graphic, model space
    if (_reactors == 0) w.Bits("10");
    else LongBL(w, _reactors);
    w.Bits("1");  // no links
    if (_color == 256) w.Bits("11");
    else w.SmallBS(static_cast<std::uint8_t>(_color));
    w.Bits("01").Bits("00").Bits("00").Bits("10").RC(0);  // scale 1, by layer, visible
    return w;
  }
  // The common handles of such an entity: extension dictionary, layer.
  static void EntityHandles(DwgTestBits& _w, std::uint32_t _layer) {
    Ref(_w, 0);
    Ref(_w, _layer);
  }

  std::uint32_t Add(const DwgTestBits& _object) {
    objects_.push_back(_object.Data());
    return static_cast<std::uint32_t>(objects_.size());
  }

  std::uint32_t AddLayer(const std::string& _name, std::uint16_t _flags, std::uint8_t _color) {
    DwgTestBits w = StartObject(51);
    w.TV(_name).Bits("0").Bits("10").Bits("0").Bits("00").RS(_flags).SmallBS(_color);
    for (int i = 0; i < 5; ++i) Ref(w, 0);  // control, xdic, null, plot style, line type
    return Add(w);
  }
  std::uint32_t AddLine(std::uint32_t _layer, double _x1, double _y1, double _x2, double _y2,
                        std::uint32_t _color = 256, std::uint32_t _reactors = 0) {
    DwgTestBits w = StartEntity(19, _color, _reactors);
    w.Bits("1");
    RawDouble(w, _x1);
    w.Bits("11");
    RawDouble(w, _x2);
    RawDouble(w, _y1);
    w.Bits("11");
    RawDouble(w, _y2);
    w.Bits("1").Bits("1");  // no thickness, upwards
    EntityHandles(w, _layer);
    return Add(w);
  }
  // With _scale 0 the scale flags say (1, 1, 1); else they say one scale for all axes.
  // With columns in `_array`, an array insert (MINSERT).
  std::uint32_t AddInsert(std::uint32_t _layer, std::uint32_t _block, double _x, double _y,
                          std::uint32_t _color = 256, double _scale = 0, const DwgTestArray& _array = {}) {
    const bool isArray = _array.Columns > 0;
    DwgTestBits w = StartEntity(isArray ? 8 : 7, _color);
    w.Bits("00");
    RawDouble(w, _x);
    w.Bits("00");
    RawDouble(w, _y);
    w.Bits("10");  // z
    if (_scale == 0) {
      w.Bits("11");
    } else {
      w.Bits("10");
      RawDouble(w, _scale);
    }
    w.Bits("10").Bits("101001").Bits("0");  // 0 rad, upwards, no attributes
    if (isArray) {
      w.SmallBS(_array.Columns).SmallBS(_array.Rows).Bits("00");
      RawDouble(w, _array.Spacing);
      w.Bits("00");
      RawDouble(w, _array.Spacing);
    }
    EntityHandles(w, _layer);
    Ref(w, _block);
    return Add(w);
  }
  // A block header listing the entities _first to _last (in map order).
  std::uint32_t AddBlock(const std::string& _name, std::uint32_t _first, std::uint32_t _last,
                         std::uint32_t _layout = 0) {
    DwgTestBits w = StartObject(49);
    w.TV(_name).Bits("0").Bits("10").Bits("00000").Bits("0").Bits("101010").Bits("10").RC(0);
    w.Bits("10").Bits("10");  // description, no preview
    for (int i = 0; i < 4; ++i) Ref(w, 0);  // control, xdic, null, block entity
    Ref(w, _first);
    Ref(w, _last);
    Ref(w, 0);  // end block
    Ref(w, _layout);
    return Add(w);
  }
  std::uint32_t AddLayout(const std::string& _name) {
    DwgTestBits w = StartObject(82);
    Zeros(w, "TTSDDDDDDT");
    w.Bits("1010");
    Zeros(w, "SSS");
    w.Bits("10101010");
    Zeros(w, "TDDTSD");
    w.Bits("1010");
    w.TV(_name);
    Zeros(w, "SS");
    w.Bits("101010");
    Zeros(w, "RRRR");
    w.Bits("101010101010101010");
    Zeros(w, "DS");
    w.Bits("101010101010");
    for (int i = 0; i < 6; ++i) Ref(w, 0);
    return Add(w);
  }

  std::vector<std::uint8_t> File() const {
    std::vector<std::uint8_t> file = DwgTestR2000("AC1015");
    file.resize(512, 0);
    std::vector<std::uint32_t> locations;
    for (const auto& data : objects_) {
      locations.push_back(static_cast<std::uint32_t>(file.size()));
      const std::uint16_t size = static_cast<std::uint16_t>(data.size());
      file.push_back(size & 0xFF);
      file.push_back(size >> 8);
      file.insert(file.end(), data.begin(), data.end());
      // The object's check, least significant byte first.
      const std::uint16_t crc = DwgCrc16(file.data() + locations.back(),
                                         file.size() - locations.back());
      file.push_back(static_cast<std::uint8_t>(crc & 0xFF));
      file.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    std::vector<std::uint8_t> entries;
    std::uint32_t previous = 0;
    for (const std::uint32_t location : locations) {
      PutMC(entries, 1);
      PutMC(entries, location - previous);
      previous = location;
    }
    const std::uint32_t mapAt = static_cast<std::uint32_t>(file.size());
    // One map section (its size counts its own two bytes), its CRC, then the closing section.
    std::vector<std::uint8_t> map;
    const std::size_t bytes = entries.size() + 2;
    map.push_back(static_cast<std::uint8_t>(bytes >> 8));
    map.push_back(static_cast<std::uint8_t>(bytes & 0xFF));
    map.insert(map.end(), entries.begin(), entries.end());
    // Each section's check, most significant byte first.
    const auto check = [&map](std::size_t _from) {
      const std::uint16_t crc = DwgCrc16(map.data() + _from, map.size() - _from);
      map.push_back(static_cast<std::uint8_t>(crc >> 8));
      map.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    };
    check(0);
    const std::size_t closing = map.size();
    map.insert(map.end(), {0x00, 0x02});
    check(closing);
    file.insert(file.end(), map.begin(), map.end());
    DwgPutLe32(file, 26 + 9 * 2, mapAt);
    DwgPutLe32(file, 30 + 9 * 2, static_cast<std::uint32_t>(map.size()));
    return file;
  }

 private:
  static void PutMC(std::vector<std::uint8_t>& _out, std::uint32_t _v) {
    do {
      const std::uint8_t low = _v & 0x7F;
      _v >>= 7;
      if (_v == 0 && (low & 0x40) == 0) {
        _out.push_back(low);
        return;
      }
      _out.push_back(low | 0x80);
    } while (_v != 0);
    _out.push_back(0);
  }

  std::vector<std::vector<std::uint8_t>> objects_;
};
