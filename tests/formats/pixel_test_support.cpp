/*
 * Feeds the pixel base from an ENVI raw file or from rows held in memory, and wraps the shell
 * tools that make test pictures. Each layer's SetUp fills in size, bit depths and line widths and
 * then calls the base SetUp. ReadLine then serves raw rows, clipped to the bytes that exist, and
 * hands over to the base where the pixels are not raw rows of the layer's own.
 */
#include "tests/formats/pixel_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/paths.h"
#include "foundation/pixel_buffer.h"
#include "foundation/text_utils.h"

namespace pixel_test {

namespace {

// "key = value" lines of an ENVI header; a value in braces may run over several lines.
std::map<std::string, std::string> ReadHeader(const std::string& _path) {
  // A header that cannot be opened gives an empty map; absent keys then read as empty text, which
  // atoi turns into 0.
  std::ifstream in(_path);
  std::map<std::string, std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key(foundation::TrimBlanks(line.substr(0, eq)));
    std::string value(foundation::TrimBlanks(line.substr(eq + 1)));
    if (!value.empty() && value.front() == '{')
      while (value.find('}') == std::string::npos && std::getline(in, line)) value += line;
    keys[key] = value;
  }
  return keys;
}

std::vector<int> Numbers(std::string _text) {
  // Braces and commas become blanks, so "{0, 0, 0, 255}" gives 0, 0, 0, 255; reading stops at the
  // first word that is not a number.
  for (char& c : _text)
    if (c == '{' || c == '}' || c == ',') c = ' ';
  std::istringstream in(_text);
  std::vector<int> numbers;
  for (int n; in >> n;) numbers.push_back(n);
  return numbers;
}

}  // namespace

EnviLayer::EnviLayer() = default;

void EnviLayer::SetUp() {
  auto keys = ReadHeader(GisPathWithoutExt(Path()) + ".hdr");
  FBitWidth = std::atoi(keys["samples"].c_str());
  FBitHeight = std::atoi(keys["lines"].c_str());
  const int bands = std::atoi(keys["bands"].c_str());
  const int dataType = std::atoi(keys["data type"].c_str());
  if (dataType == 4) {
    // Float32 values: a grid, held in memory.
    FIsNativeGridImage = true;
    FIsGridImage = true;
    realBitCount = 32;
    realLineWidth = FBitWidth * 4;
    const std::string bytes = RawBytes(0, static_cast<int64_t>(FBitWidth) * FBitHeight * 4);
    impGrid.assign(static_cast<size_t>(FBitHeight),
                   TGIS_SingleArray(static_cast<size_t>(FBitWidth)));
    FMinZ = FMaxZ = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      float v;
      std::memcpy(&v, bytes.data() + i, 4);
      // Cells run row after row: with a width of 4, cell 6 is row 1, column 2. The first cell sets
      // both limits, so the starting zeros never count as values.
      const size_t cell = i / 4;
      impGrid[cell / FBitWidth][cell % FBitWidth] = v;
      FMinZ = cell == 0 ? v : std::min(FMinZ, v);
      FMaxZ = cell == 0 ? v : std::max(FMaxZ, v);
    }
  } else if (bands == 3) {
    realBitCount = 24;
    realLineWidth = FBitWidth * 3;
  } else if (keys.count("class lookup")) {
    // Testing with count works because no earlier line looks this key up with [], which would have
    // inserted it empty.
    realBitCount = 8;
    realLineWidth = FBitWidth;
    const std::vector<int> rgb = Numbers(keys["class lookup"]);
    colorsNo = std::atoi(keys["classes"].c_str());
    // The lookup lists red, green, blue and the palette entry is filled blue first: 255, 128, 0 is
    // stored as 0, 128, 255, 0. A list too short for the class count ends the loop early.
    for (int i = 0; i < colorsNo && i * 3 + 2 < static_cast<int>(rgb.size()); ++i)
      bitPalette[i] = {static_cast<uint8_t>(rgb[i * 3 + 2]), static_cast<uint8_t>(rgb[i * 3 + 1]),
                       static_cast<uint8_t>(rgb[i * 3]), 0};
  } else {
    realBitCount = 8;
    realLineWidth = FBitWidth;
    colorsNo = 256;
    MakeGrayPalette();
    isGrayScaleImage = true;
  }
  intBitCount = 24;
  intLineWidth = static_cast<int32_t>(TGIS_PixelBuffer::RowStride(FBitWidth));
  ReadWorldFiles(worldExtensions);
  TGIS_LayerPixel::SetUp();
}

std::string EnviLayer::RawBytes(int64_t _offset, int64_t _count) const {
  std::ifstream in(Path(), std::ios::binary);
  in.seekg(_offset);
  std::string bytes(static_cast<size_t>(std::max<int64_t>(_count, 0)), '\0');
  in.read(bytes.data(), _count);
  // Cut to the bytes really read, so an offset past the end or a missing file gives an empty
  // string.
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

int32_t EnviLayer::ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) {
  if (realBitCount == 32) return TGIS_LayerPixel::ReadLine(_buffer, _linenr, _start, _bytes);
  if (_linenr < 0 || _linenr >= FBitHeight || _start < 0 || _bytes <= 0) return 0;
  const int64_t width = FBitWidth;
  std::string row;
  if (realBitCount == 24) {
    // Band-sequential red, green and blue rows interleaved into blue, green, red pixels.
    row.resize(static_cast<size_t>(width * 3));
    for (int band = 0; band < 3; ++band) {
      // Band planes follow one another, so in a picture 100 wide and 50 high, row 2 of green
      // starts at (50 + 2) * 100 = 5200. Red, band 0, lands at byte 2 of each pixel.
      const std::string plane = RawBytes((band * FBitHeight + _linenr) * width, width);
      for (size_t x = 0; x < plane.size(); ++x) row[x * 3 + (2 - band)] = plane[x];
    }
  } else {
    row = RawBytes(_linenr * width, width);
  }
  // _start and _bytes count bytes, not pixels. A request past the row's end is shortened, and one
  // that starts beyond it returns 0 with the buffer untouched.
  const int64_t n = std::min<int64_t>(_bytes, static_cast<int64_t>(row.size()) - _start);
  if (n <= 0) return 0;
  std::memcpy(_buffer, row.data() + _start, static_cast<size_t>(n));
  return static_cast<int32_t>(n);
}

MemoryLayer::MemoryLayer(int32_t _width, int32_t _height, int32_t _bits,
                         std::vector<std::vector<uint8_t>> _rows)
    : width(_width), height(_height), bits(_bits), rows(std::move(_rows)) {}

void MemoryLayer::SetUp() {
  FBitWidth = width;
  FBitHeight = height;
  realBitCount = bits;
  // Packed rows round up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2.
  realLineWidth = bits == 24 ? width * 3 : (width * bits + 7) / 8;
  if (bits != 24) colorsNo = 1 << bits;
  intBitCount = 24;
  intLineWidth = static_cast<int32_t>(TGIS_PixelBuffer::RowStride(width));
  TGIS_LayerPixel::SetUp();
}

int32_t MemoryLayer::ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) {
  if (rows.empty()) return TGIS_LayerPixel::ReadLine(_buffer, _linenr, _start, _bytes);
  if (_linenr < 0 || _linenr >= static_cast<int32_t>(rows.size()) || _start < 0) return 0;
  const std::vector<uint8_t>& row = rows[static_cast<size_t>(_linenr)];
  const int64_t n = std::min<int64_t>(_bytes, static_cast<int64_t>(row.size()) - _start);
  if (n <= 0) return 0;
  std::memcpy(_buffer, row.data() + _start, static_cast<size_t>(n));
  return static_cast<int32_t>(n);
}

std::string WriteGreyEnvi(const std::string& _folder, const std::string& _name, int _width,
                          int _height) {
  const std::string base = _folder + "/" + _name;
  std::ofstream(base + ".hdr") << "ENVI\nsamples = " << _width << "\nlines = " << _height
                               << "\nbands = 1\ndata type = 1\ninterleave = bsq\n";
  std::ofstream(base + ".raw", std::ios::binary)
      << std::string(static_cast<size_t>(_width) * _height, '\0');
  return base + ".raw";
}

bool HaveTool(const std::string& _name) {
  return std::system(("command -v " + _name + " >/dev/null 2>&1").c_str()) == 0;
}

bool Run(const std::string& _command) {
  return std::system((_command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& _command) {
  std::string text;
  // The exit status is dropped: a command that fails still returns whatever it printed.
  FILE* pipe = ::popen(_command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

std::string Quoted(const std::string& _text) {
  std::string quoted = "'";
  // A quote inside closes the string, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : _text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string WriteNetpbm(const std::string& _path, int _width, int _height, bool _colour) {
  std::ofstream out(_path, std::ios::binary);
  out << (_colour ? "P6\n" : "P5\n") << _width << ' ' << _height << "\n255\n";
  const int bytes = _width * _height * (_colour ? 3 : 1);
  // The bytes wrap at 251 rather than 256, so neighbouring rows of 256 bytes differ: row 1 starts
  // at 256 % 251 = 5.
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(i % 251));
  return _path;
}

std::string EnviCommand(const std::string& _source, const std::string& _raw,
                        const std::string& _options) {
  return "gdal_translate -q -of ENVI " + _options + " " + Quoted(_source) + " " + Quoted(_raw);
}

bool TranslateToEnvi(const std::string& _source, const std::string& _raw,
                     const std::string& _options) {
  return Run(EnviCommand(_source, _raw, _options));
}

std::string TranslateInOneStart(const std::vector<std::string>& _commands,
                                std::vector<bool>& _succeeded) {
  // All start as false, so when the list file cannot be made, or the batch answers too few lines,
  // the commands without an answer count as failed.
  _succeeded.assign(_commands.size(), false);
  char list[] = "/tmp/corvaxa_translations_XXXXXX";
  const int fd = ::mkstemp(list);
  if (fd < 0) return "";
  ::close(fd);
  {
    // The block closes the stream, so the whole list is written out before Python opens it.
    std::ofstream out(list);
    for (const std::string& command : _commands) out << command << '\n';
  }
  std::istringstream answers(Output(std::string("/usr/bin/python3 ") + CORVAXA_SOURCE_DIR +
                                    "/tests/support/gdal_translate_batch.py " + Quoted(list)));
  std::remove(list);
  std::string line;
  for (size_t i = 0; std::getline(answers, line); ++i) {
    // Answer i belongs to command i, so both must keep the same order; 9 is the length of
    // "missing: ".
    if (line.rfind("missing: ", 0) == 0) return line.substr(9);
    if (i < _succeeded.size()) _succeeded[i] = line == "ok";
  }
  return "";
}

}  // namespace pixel_test
