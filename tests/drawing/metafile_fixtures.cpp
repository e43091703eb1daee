#include "tests/drawing/metafile_fixtures.h"

#include <bit>

#include "platform/metafile/emf_writer.h"

namespace metafile_fixtures {

namespace {

std::int64_t F(float v) { return std::bit_cast<std::uint32_t>(v); }

void Put16(Bytes& out, std::int32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, static_cast<std::int32_t>(v & 0xFFFF));
  Put16(out, static_cast<std::int32_t>(v >> 16));
}

// UTF-16 text as record bytes.
Bytes Utf16(const std::u16string& text) {
  Bytes out;
  for (char16_t c : text) Put16(out, c);
  return out;
}

// A 2 x 2 top-down 24-bit DIB: red, green / blue, white.
Bytes CheckerDib() {
  Bytes dib;
  for (std::int64_t v : {40, 2, -2}) Put32(dib, static_cast<std::uint32_t>(v));
  Put16(dib, 1);
  Put16(dib, 24);
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  const std::uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  dib.insert(dib.end(), std::begin(rows), std::end(rows));
  return dib;
}

}  // namespace

Bytes RecordFamiliesEmf() {
  platform::image::EmfWriter w(160, 120);
  w.ReserveHandles(8);
  w.Add(18, {1});                                  // transparent background
  w.Add(39, {1, 0, 0x2060C0, 0});                  // solid brush
  w.Add(38, {2, 0, 3, 0, 0x000000});               // pen 3 wide
  w.Add(37, {1});
  w.Add(37, {2});
  w.Add(43, {8, 8, 48, 38});                       // rectangle
  w.Add(44, {56, 8, 100, 38, 16, 16});             // rounded rectangle
  w.Add(39, {3, 2, 0x008000, 4});                  // cross hatch
  w.Add(37, {3});
  w.Add(42, {108, 8, 152, 38});                    // ellipse
  w.Add(37, {1});
  w.Add(47, {8, 44, 48, 84, 48, 64, 28, 44});       // pie
  w.Add(46, {56, 44, 100, 84, 100, 64, 56, 64});   // chord
  w.Add(45, {108, 44, 152, 84, 152, 64, 108, 64}); // arc
  w.Add(33, {});                                   // save
  w.Add(30, {8, 90, 40, 110});                     // clip
  w.Add(37, {0x80000004});                         // black brush
  w.Add(43, {0, 86, 60, 116});                     // clipped to the clip rectangle
  w.Add(34, {-1});                                 // restore: no clip
  // Polygon in 16-bit points under a world transform moving it right.
  w.Add(36, {F(1), 0, 0, F(1), F(0), F(0), 4});
  w.Add(36, {F(1), 0, 0, F(1), F(60), F(0), 2});
  w.Add(86, {0, 0, 0, 0, 3, (90 << 16) | 0, (90 << 16) | 30, (116 << 16) | 15});
  w.Add(36, {0, 0, 0, 0, 0, 0, 1});
  // Text: DejaVu Sans 16 pixels, blue, at (100, 112) on the baseline.
  Bytes font;
  for (std::int64_t v : {-16, 0, 0, 0, 400}) Put32(font, static_cast<std::uint32_t>(v));
  Put32(font, 0);  // italic, underline, strike-out, charset
  Put32(font, 0);  // precisions, quality, pitch
  const Bytes face = Utf16(u"DejaVu Sans");
  font.insert(font.end(), face.begin(), face.end());
  font.resize(4 * 7 + 64, 0);
  w.Add(82, {4}, font);
  w.Add(37, {4});
  w.Add(24, {0xC00000});
  w.Add(22, {24});  // baseline
  const Bytes text = Utf16(u"Ab");
  // EMRTEXT: reference, count, string offset, options, rectangle, spacing offset.
  w.Add(84, {0, 0, -1, -1, 1, 0, 0, 100, 112, 2, 76, 0, 0, 0, 0, 0, 0}, text);
  // A 2 x 2 DIB stretched to 20 x 20.
  const Bytes dib = CheckerDib();
  Bytes tail(dib.begin(), dib.begin() + 40);
  tail.insert(tail.end(), dib.begin() + 40, dib.end());
  w.Add(81, {0, 0, -1, -1, 132, 92, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 20, 20}, tail);
  return w.Finish();
}

WmfBuilder::WmfBuilder(std::int16_t width, std::int16_t height, std::uint16_t inch,
                       std::uint16_t objects) {
  Put32(bytes_, 0x9AC6CDD7);
  Put16(bytes_, 0);
  for (std::int32_t v : {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)})
    Put16(bytes_, v);
  Put16(bytes_, inch);
  Put32(bytes_, 0);
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(bytes_[i] | bytes_[i + 1] << 8);
  Put16(bytes_, sum);
  header_at_ = bytes_.size();
  for (std::int32_t v : {1, 9, 0x0300}) Put16(bytes_, v);
  Put32(bytes_, 0);  // size, filled on Finish
  Put16(bytes_, objects);
  Put32(bytes_, 0);
  Put16(bytes_, 0);
}

void WmfBuilder::Add(std::uint16_t function, std::initializer_list<std::int32_t> words16,
                     const std::string& bytes) {
  const std::size_t padded = (bytes.size() + 1) / 2 * 2;
  Put32(bytes_, static_cast<std::uint32_t>(3 + words16.size() + padded / 2));
  Put16(bytes_, function);
  // Text comes first in TEXTOUT-like records; callers give the order they need through `bytes`
  // and `words16`, numbers first.
  for (std::int32_t v : words16) Put16(bytes_, v);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  bytes_.resize(bytes_.size() + padded - bytes.size(), 0);
}

Bytes WmfBuilder::Finish() {
  Add(0x0000, {});
  const auto words = static_cast<std::uint32_t>((bytes_.size() - header_at_) / 2);
  for (int i = 0; i < 4; ++i) bytes_[header_at_ + 6 + i] = static_cast<std::uint8_t>(words >> (8 * i));
  return bytes_;
}

Bytes RecordFamiliesWmf() {
  // 160 x 120 pixels at 96 dpi is 2400 x 1800 units of 1/1440 inch; the window says so too.
  WmfBuilder w(2400, 1800, 1440, 8);
  w.Add(0x020B, {0, 0});
  w.Add(0x020C, {1800, 2400});
  w.Add(0x0102, {1});                                   // transparent background
  w.Add(0x02FC, {0, 0x60C0, 0x0020, 0});                // solid brush 0x2060C0 -> slot 0
  w.Add(0x02FA, {0, 45, 0, 0x0000, 0});                 // black pen 3 px -> slot 1
  w.Add(0x012D, {0});
  w.Add(0x012D, {1});
  w.Add(0x041B, {570, 720, 120, 120});                  // rectangle (bottom, right, top, left)
  w.Add(0x061C, {240, 240, 570, 1500, 120, 840});       // rounded rectangle
  w.Add(0x02FC, {2, 0x8000, 0x0000, 4});                // cross hatch -> slot 2
  w.Add(0x012D, {2});
  w.Add(0x0418, {570, 2280, 120, 1620});                // ellipse
  w.Add(0x012D, {0});
  // Pie, chord, arc: end (y, x), start (y, x), box (bottom, right, top, left).
  w.Add(0x081A, {660, 420, 960, 720, 1260, 720, 660, 120});
  w.Add(0x0830, {960, 840, 960, 1500, 1260, 1500, 660, 840});
  w.Add(0x0817, {960, 1620, 960, 2280, 1260, 2280, 660, 1620});
  w.Add(0x001E, {});                                    // save
  w.Add(0x0416, {1650, 600, 1350, 120});                // clip (bottom, right, top, left)
  w.Add(0x02FC, {0, 0x0000, 0x0000, 0});                // black brush -> slot 3
  w.Add(0x012D, {3});
  w.Add(0x041B, {1740, 900, 1290, 0});
  w.Add(0x0127, {-1});                                  // restore
  // Font: 240 units high (16 px), DejaVu Sans -> slot 4.
  std::string face = "DejaVu Sans";
  face.resize(32, '\0');
  w.Add(0x02FB, {-240, 0, 0, 0, 400, 0, 0, 0, 0}, face);
  w.Add(0x012D, {4});
  w.Add(0x0209, {0x0000, 0x00C0});                      // text colour 0xC00000 (blue)
  w.Add(0x012E, {24});                                  // baseline
  // TEXTOUT: count, string, y, x.
  {
    std::string bytes = "Ab";
    bytes.push_back(static_cast<char>(1680 & 0xFF));
    bytes.push_back(static_cast<char>(1680 >> 8));
    bytes.push_back(static_cast<char>(1500 & 0xFF));
    bytes.push_back(static_cast<char>(1500 >> 8));
    w.Add(0x0521, {2}, bytes);
  }
  return w.Finish();
}

}  // namespace metafile_fixtures
