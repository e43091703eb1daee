/*
 * Builds PNG files in memory from a plain description, so that tests know the stored samples
 * exactly. Encode writes the signature and then, through Chunk, IHDR, the optional PLTE and tRNS,
 * a single IDAT and IEND; Chunk frames a body with its length, type and checksum by way of Put32.
 * Rgb makes a description from a pixel function, ready for Encode, and WriteFile puts the
 * resulting bytes on disk.
 */
#include "tests/formats/png_test_support.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace png_test {

namespace {

void Put32(std::vector<uint8_t>& _out, uint32_t _value) {
  for (int shift = 24; shift >= 0; shift -= 8) _out.push_back(static_cast<uint8_t>(_value >> shift));
}

void Chunk(std::vector<uint8_t>& _out, const char* _type, const std::vector<uint8_t>& _body) {
  Put32(_out, static_cast<uint32_t>(_body.size()));
  // The checksum covers type and body but not the length, so the start is taken after the length
  // is written.
  const size_t start = _out.size();
  _out.insert(_out.end(), _type, _type + 4);
  _out.insert(_out.end(), _body.begin(), _body.end());
  const uLong crc = crc32(0, _out.data() + start, static_cast<uInt>(_out.size() - start));
  Put32(_out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> Encode(const PngSpec& _spec) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(_spec.width));
  Put32(ihdr, static_cast<uint32_t>(_spec.height));
  ihdr.insert(ihdr.end(), {static_cast<uint8_t>(_spec.bitDepth),
                           static_cast<uint8_t>(_spec.colourType), 0, 0,
                           static_cast<uint8_t>(_spec.interlaced ? 1 : 0)});
  Chunk(out, "IHDR", ihdr);
  if (!_spec.palette.empty()) Chunk(out, "PLTE", _spec.palette);
  if (!_spec.trns.empty()) Chunk(out, "tRNS", _spec.trns);
  std::vector<uint8_t> raw;
  if (!_spec.interlaced) {
    for (const auto& row : _spec.rows) {
      // Filter type 0 leaves the row's bytes as they are.
      raw.push_back(0);
      raw.insert(raw.end(), row.begin(), row.end());
    }
  } else {
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const size_t bytes = static_cast<size_t>(channels[_spec.colourType] * _spec.bitDepth / 8);
    // Each pass is given as first column, first row, column step, row step.
    const int32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& [x0, y0, dx, dy] : passes) {
      // At width 4 the second pass, starting at column 4, must add no filter bytes; a pass
      // starting below the last row needs no such check, as its row loop never runs.
      if (x0 >= _spec.width) continue;  // a pass without pixels has no rows either
      for (int32_t y = y0; y < _spec.height; y += dy) {
        raw.push_back(0);
        const auto& row = _spec.rows[static_cast<size_t>(y)];
        for (int32_t x = x0; x < _spec.width; x += dx)
          raw.insert(raw.end(), row.begin() + static_cast<std::ptrdiff_t>(bytes * x),
                     row.begin() + static_cast<std::ptrdiff_t>(bytes * (x + 1)));
      }
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
    throw std::runtime_error("compress failed");
  // compress has replaced the worst-case size with the real one, so the unused tail is cut off.
  packed.resize(size);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

void WriteFile(const std::string& _path, const std::vector<uint8_t>& _bytes) {
  std::ofstream file(_path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
}

PngSpec Rgb(int32_t _width, int32_t _height, bool _alpha,
            uint32_t (*_pixel)(int32_t _x, int32_t _y)) {
  PngSpec spec;
  spec.width = _width;
  spec.height = _height;
  spec.colourType = _alpha ? 6 : 2;
  for (int32_t y = 0; y < _height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < _width; ++x) {
      // The alpha sits in the top byte but goes out last: 0x80FF1000 is stored as FF 10 00 80.
      const uint32_t v = _pixel(x, y);
      row.push_back(static_cast<uint8_t>(v >> 16));
      row.push_back(static_cast<uint8_t>(v >> 8));
      row.push_back(static_cast<uint8_t>(v));
      if (_alpha) row.push_back(static_cast<uint8_t>(v >> 24));
    }
    spec.rows.push_back(std::move(row));
  }
  return spec;
}

}  // namespace png_test
