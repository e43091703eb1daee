/*
 * Gives the JPEG tests their input, their decoding loop and their view of other tools' output.
 * Test pictures are written as binary PPM bytes from formulas and a seeded generator, so a test
 * can hand them to an outside encoder, or it can build a stream marker by marker. Decoding goes
 * through one path: a decoder is opened on bytes, then asked for its rows from the top, and the
 * rows are packed into a picture. Output of outside tools is read back into the same picture type,
 * with its samples left in file order. Tools run through the shell, in folders kept apart by
 * process and test.
 */
#include "tests/formats/jpeg_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/stream.h"

namespace jpeg_test {

std::string DataPath(const std::string& name) {
  return std::string(CORVAXA_SOURCE_DIR) + "/tests/data/jpeg/" + name;
}

// A file that can't be opened gives an empty vector, as the iterator of a failed stream already
// equals the end.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Open(TGIS_JPEGDecoder& decoder, const std::vector<uint8_t>& bytes) {
  TGIS_MemoryStream stream(bytes);
  decoder.LoadFromStream(stream);
  // A fatal assertion here leaves only this helper; the calling test carries on.
  ASSERT_EQ(decoder.Initialize(gisLayerDormantOff), 0);
}

std::vector<uint8_t> DecodeRow(TGIS_JPEGDecoder& decoder, int32_t line, int32_t pixels) {
  // The filler makes bytes that the decoder counts but doesn't write show up as 0xEE.
  std::vector<uint8_t> row(static_cast<size_t>(pixels) * 3 + 16, 0xEE);
  const int32_t written = decoder.DecodeLine(row.data(), line, 0, pixels);
  // A negative count becomes an empty row.
  row.resize(static_cast<size_t>(std::max(written, 0)));
  return row;
}

Picture DecodeAll(TGIS_JPEGDecoder& decoder, int32_t scale) {
  decoder.SetScale(scale);
  // The decoder may take another scale than the one asked, so sizes and row steps follow what it
  // reports.
  const int32_t s = decoder.Scale();
  Picture picture;
  // Rounded up, so a partly covered last pixel counts: 17 wide at scale 8 gives (17 + 7) / 8 = 3.
  picture.width = (decoder.Width() + s - 1) / s;
  picture.height = (decoder.Height() + s - 1) / s;
  for (int32_t y = 0; y < picture.height; ++y) {
    // Lines are numbered at full size even when reduced, while the pixel count is the reduced one.
    const std::vector<uint8_t> row = DecodeRow(decoder, y * s, picture.width);
    EXPECT_EQ(row.size(), static_cast<size_t>(picture.width) * 3) << "row " << y;
    picture.pixels.insert(picture.pixels.end(), row.begin(), row.end());
  }
  return picture;
}

Picture DecodeAll(const std::vector<uint8_t>& bytes, int32_t scale) {
  TGIS_JPEGDecoder decoder;
  Open(decoder, bytes);
  return DecodeAll(decoder, scale);
}

namespace {

std::vector<uint8_t> PpmHeader(int32_t width, int32_t height) {
  const std::string header =
      "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  return {header.begin(), header.end()};
}

// A fixed pseudo-random sequence (64-bit linear congruential), so pictures are the same on every
// run and machine.
class Sequence {
 public:
  explicit Sequence(uint64_t seed) : state(seed) {}
  uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 31 bits: the low bits of such a generator repeat after short periods, and
    // the result stays non-negative as int32_t.
    return static_cast<uint32_t>(state >> 33);
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint64_t state;
};

}  // namespace

std::vector<uint8_t> SmoothPpm(int32_t width, int32_t height) {
  std::vector<uint8_t> out = PpmHeader(width, height);
  // Clamped first, since converting an out-of-range double to uint8_t is undefined.
  auto put = [&](double v) { out.push_back(static_cast<uint8_t>(std::clamp(v, 0.0, 255.0))); };
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double dx = x - width / 2.0, dy = y - height / 3.0, r = std::min(width, height) / 3.0;
      if (dx * dx + dy * dy < r * r) {
        put(230), put(40), put(60);
        continue;
      }
      put(127 + 90 * std::sin(x / 23.0 + y / 31.0));
      put(255.0 * y / height * 0.8 + 20 * std::cos(x / 17.0));
      put(255.0 * x / width * 0.7 + 40 * std::sin((x + y) / 29.0));
    }
  }
  return out;
}

std::vector<uint8_t> SharpPpm(int32_t width, int32_t height) {
  struct Rectangle {
    int32_t x, y, w, h;
    uint8_t rgb[3];
  };
  Sequence random(1);
  const uint8_t levels[] = {0, 255, 0, 255, 40, 200};
  std::vector<Rectangle> rectangles(40);
  for (Rectangle& r : rectangles) {
    // Braces evaluate the draws left to right, which keeps the sequence the same everywhere. A
    // rectangle may run past the edge; the per-pixel test below clips it.
    r = {random.Below(width),
         random.Below(height),
         1 + random.Below(width / 4 + 1),
         1 + random.Below(height / 4 + 1),
         {}};
    for (uint8_t& c : r.rgb) c = levels[random.Below(6)];
  }
  std::vector<uint8_t> out = PpmHeader(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Red and blue one-pixel stripes on a diagonal lattice, over wrapping colour ramps.
      uint8_t rgb[3] = {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), 128};
      // Cells of 3 × 5 pixels, striped where column plus row of the cell divides by 7.
      if ((x / 3 + y / 5) % 7 == 0) {
        const bool red = (x + y) % 2 == 1;
        rgb[0] = red ? 255 : 0, rgb[1] = 0, rgb[2] = red ? 0 : 255;
      }
      // Later rectangles cover earlier ones.
      for (const Rectangle& r : rectangles)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) std::copy_n(r.rgb, 3, rgb);
      out.insert(out.end(), rgb, rgb + 3);
    }
  }
  return out;
}

std::vector<uint8_t> TexturedPpm(int32_t width, int32_t height) {
  // Value noise: random values on a lattice of `cell` pixels, blended smoothly in between.
  Sequence random(7);
  std::vector<float> lattice(4096);
  for (float& v : lattice) v = static_cast<float>(random.Below(1000)) / 1000.0f;
  const auto noise = [&](double x, double y, int32_t channel) {
    const auto at = [&](int64_t i, int64_t j) {
      // The mask wraps the index into the 4096 entries, so the lattice size must stay a power of
      // two.
      return lattice[static_cast<size_t>((i * 73 + j * 151 + channel * 997) & 4095)];
    };
    const int64_t i = static_cast<int64_t>(std::floor(x)), j = static_cast<int64_t>(std::floor(y));
    const double fx = x - i, fy = y - j;
    // This curve is flat at 0 and 1, so neighbouring cells join without a crease.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * sx;
    const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * sx;
    return top + (bottom - top) * sy;
  };
  std::vector<uint8_t> out = PpmHeader(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        double v = 0, weight = 0.5;
        for (const double cell : {32.0, 11.0, 4.0, 1.5}) {
          v += weight * noise(x / cell, y / cell, c);
          // The weights 0.5, 0.25, 0.125 and 0.0625 sum to 0.9375; times 300 that can pass 255,
          // hence the clamp.
          weight /= 2;
        }
        const double shading = 0.6 + 0.4 * std::sin((x + 2.0 * y) / 70.0 + c);
        out.push_back(static_cast<uint8_t>(std::clamp(300.0 * v * shading, 0.0, 255.0)));
      }
    }
  }
  return out;
}

std::optional<Picture> ReadPnm(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  auto token = [&]() {
    while (at < bytes.size() && std::isspace(bytes[at])) ++at;
    std::string t;
    while (at < bytes.size() && !std::isspace(bytes[at]))
      t.push_back(static_cast<char>(bytes[at++]));
    return t;
  };
  const std::string magic = token();
  if (magic != "P6" && magic != "P5") return std::nullopt;
  Picture p;
  p.width = std::stoi(token());
  p.height = std::stoi(token());
  token();
  // Skips exactly one whitespace byte, because the first sample may itself have a whitespace
  // value.
  ++at;
  const size_t count = static_cast<size_t>(p.width) * p.height;
  const size_t channels = magic == "P6" ? 3 : 1;
  if (bytes.size() < at + count * channels) return std::nullopt;
  // For P5, c % 1 is 0, so the grey sample fills all three channels.
  for (size_t i = 0; i < count; ++i)
    for (size_t c = 0; c < 3; ++c) p.pixels.push_back(bytes[at + i * channels + c % channels]);
  return p;
}

bool HaveTool(const std::string& name) { return Run("command -v " + name + " >/dev/null 2>&1"); }

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string ScratchFolder(const std::string& name) {
  // Each process keeps its own folder: runs of the executable beside each other (ctest's, or a
  // test run again alone while another runs) must not remove each other's files.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, and the name ends in "suite".
  std::string folder = std::string(CORVAXA_BINARY_DIR) + "/scratch/jpeg/" +
                       std::to_string(::getpid()) + "/" + name + "_" +
                       (info ? info->name() : "suite");
  // A second call with the same name in one test wipes the first call's files.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

StreamBuilder& StreamBuilder::Bytes(std::initializer_list<int> bytes) {
  for (int b : bytes) data_.push_back(static_cast<uint8_t>(b));
  return *this;
}

StreamBuilder& StreamBuilder::Word(int32_t value) {
  // High byte first: 259 becomes 1, 3.
  return Bytes({(value >> 8) & 0xFF, value & 0xFF});
}

StreamBuilder& StreamBuilder::Frame(int32_t marker, int32_t precision, int32_t height,
                                    int32_t width,
                                    std::initializer_list<std::initializer_list<int>> components) {
  Bytes({0xFF, marker});
  // The length counts its own two bytes but not the marker: 11 for one component, 17 for three.
  // Each component must therefore hold exactly three values.
  Word(8 + 3 * static_cast<int32_t>(components.size()));
  Bytes({precision});
  Word(height);
  Word(width);
  Bytes({static_cast<int>(components.size())});
  for (const auto& c : components) Bytes(c);
  return *this;
}

}  // namespace jpeg_test
