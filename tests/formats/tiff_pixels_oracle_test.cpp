// Rows of TIFF pictures and grids through the layer against gdal_translate -of ENVI dumps of the
// same files: the public samples and variants made from them (every compression the writer has,
// the predictor, tiles, separate planes, big-endian files, BigTIFF, every grid sample type).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/raster/tiff/layer_tiff.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/support/shared_testdata.h"

using pixel_test::Quoted;

namespace {

// The using-declarations make these inherited members public, so that Compare can call ReadLine
// and read wordDivider directly.
class TiffPixels : public TGIS_LayerTIFF {
 public:
  using TGIS_LayerTIFF::FNoDataValue;
  using TGIS_LayerTIFF::ReadLine;
  using TGIS_LayerTIFF::realBitCount;
  using TGIS_LayerTIFF::wordDivider;
};

std::filesystem::path Samples() { return SharedTestDataFolder("gis/tif"); }

std::string Scratch() {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("corvaxa_tiff_pixels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The bands of an ENVI dump as doubles, with its size; gdal_translate keeps the interleave of
// its source (band after band, pixel after pixel, or band rows after each other).
struct Envi {
  int width = 0;
  int height = 0;
  int bands = 0;
  std::string interleave;
  // Set for unsigned 16-bit dumps only; it tells Compare to bring colour samples down to bytes.
  bool sixteen = false;
  std::vector<double> values;
  // All three indexes count from 0 and must lie inside the picture, as nothing is checked. For
  // width 4, height 2 and 3 bands, the value at band 1, row 1, column 2 has index (4 + 2) * 3 + 1
  // = 19 in bip, (3 + 1) * 4 + 2 = 18 in bil and (2 + 1) * 4 + 2 = 14 in the band-after-band
  // order, which serves any other interleave text.
  double At(int _band, int _row, int _column) const {
    const size_t b = static_cast<size_t>(_band), y = static_cast<size_t>(_row),
                 x = static_cast<size_t>(_column), w = static_cast<size_t>(width),
                 h = static_cast<size_t>(height), n = static_cast<size_t>(bands);
    if (interleave == "bip") return values[(y * w + x) * n + b];
    if (interleave == "bil") return values[(y * n + b) * w + x];
    return values[(b * h + y) * w + x];
  }
};

// Finds the first occurrence of the key and reads the integer after the next equals sign, so
// "samples = 50" gives 50. A missing key gives -1. Text that is no number makes std::stoi throw,
// which the test's catch turns into a failure of that case.
int HeaderNumber(const std::string& _header, const std::string& _key) {
  const size_t at = _header.find(_key);
  if (at == std::string::npos) return -1;
  return std::stoi(_header.substr(_header.find('=', at) + 1));
}

template <typename T>
void Take(const std::string& _raw, Envi& _e) {
  // The sample count comes from the size of the dump, not from the header; bytes too few for a
  // whole sample at the end are dropped.
  const size_t n = _raw.size() / sizeof(T);
  _e.values.resize(n);
  for (size_t i = 0; i < n; ++i) {
    T v;
    // Copied because a character buffer need not be aligned for T. The bytes are taken in the
    // machine's own order. Each of the sample types used here fits a double exactly.
    std::memcpy(&v, _raw.data() + i * sizeof(T), sizeof(T));
    _e.values[i] = static_cast<double>(v);
  }
}

// The ENVI dump gdal_translate wrote of a picture into `_raw`; empty when it failed.
Envi Dump(bool _written, const std::string& _raw) {
  Envi e;
  // The width stays 0, which Compare reports as a dump that was not made.
  if (!_written) return e;
  // The header lies beside the dump under the same stem: case3.raw has case3.hdr.
  std::ifstream h(std::filesystem::path(_raw).replace_extension(".hdr"));
  const std::string header{std::istreambuf_iterator<char>(h), {}};
  std::ifstream r(_raw, std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(r), {}};
  e.width = HeaderNumber(header, "samples");
  e.height = HeaderNumber(header, "lines");
  e.bands = HeaderNumber(header, "bands");
  const size_t interleave = header.find("interleave");
  // The 10 is the length of the word "interleave". After it blanks and the equals sign are
  // skipped, and the next three letters are kept, such as bsq, bil or bip.
  if (interleave != std::string::npos)
    e.interleave = header.substr(header.find_first_not_of(" =", interleave + 10), 3);
  // ENVI's sample type numbers: 1 is a byte, 2 and 12 are signed and unsigned 16-bit integers, 4
  // and 5 are 32-bit and 64-bit floats.
  switch (HeaderNumber(header, "data type")) {
    case 1: Take<uint8_t>(raw, e); break;
    case 2: Take<int16_t>(raw, e); break;
    case 12:
      Take<uint16_t>(raw, e);
      e.sixteen = true;
      break;
    case 4: Take<float>(raw, e); break;
    case 5: Take<double>(raw, e); break;
    default: break;
  }
  return e;
}

// Chooses how Compare reads a row: Colour as three bytes a pixel, Stored as one byte a pixel
// exactly as the file holds it, Grid as float values. Stored and Grid are checked against the
// first band only.
enum class Kind { Colour, Stored, Grid };

struct Case {
  std::string name;
  std::string source;   // a sample
  std::string options;  // of gdal_translate; empty: the sample itself
  Kind kind;
};

// Opens the TIFF through the layer and checks each row against the dump of the same file. An
// ASSERT that fails here leaves only this function, so the test goes on with its next case.
void Compare(const Case& _c, const std::string& _tiff, const Envi& _e) {
  SCOPED_TRACE(_c.name);
  ASSERT_GT(_e.width, 0) << "gdal_translate gave nothing";
  TiffPixels layer;
  layer.SetPath(_tiff);
  layer.Open();
  // The full-size level of a pyramid.
  layer.SetFileScale(1, 1);
  ASSERT_EQ(layer.BitWidth(), _e.width);
  ASSERT_EQ(layer.BitHeight(), _e.height);
  const int w = _e.width;
  int mismatches = 0;
  // Stops a badly wrong case early. The row in progress is finished and still counted, but only
  // the first four differences are printed, because the counter is raised before it is tested
  // against 5.
  for (int y = 0; y < _e.height && mismatches < 5; ++y) {
    if (_c.kind == Kind::Grid) {
      TGIS_SingleArray values(static_cast<size_t>(w));
      ASSERT_EQ(layer.ReadGridValues(values, y, 0, w), w);
      // The public read delivers the same values into an empty array.
      TGIS_SingleArray line;
      ASSERT_EQ(layer.ReadGridLine(line, y, 0, w), w);
      // The arrays must agree in length as well as in values, so the read has to size the empty
      // array to exactly w.
      ASSERT_EQ(line, values);
      for (int x = 0; x < w; ++x) {
        const double expected = _e.At(0, y, x);
        // The layer delivers grids in single precision, so a 64-bit sample is narrowed the same
        // way before the exact comparison.
        if (values[static_cast<size_t>(x)] != static_cast<float>(expected) && ++mismatches < 5)
          ADD_FAILURE() << "row " << y << " column " << x << ": " << values[static_cast<size_t>(x)]
                        << " against " << expected;
      }
      continue;
    }
    // Grey values or palette indexes come back untranslated, one byte for each pixel.
    if (_c.kind == Kind::Stored) {
      std::vector<uint8_t> row(static_cast<size_t>(w));
      ASSERT_EQ(layer.ReadLine(row.data(), y, 0, w), w);
      for (int x = 0; x < w; ++x)
        if (row[static_cast<size_t>(x)] != _e.At(0, y, x) && ++mismatches < 5)
          ADD_FAILURE() << "row " << y << " column " << x;
      continue;
    }
    std::vector<uint8_t> row(static_cast<size_t>(3 * w));
    ASSERT_EQ(layer.ReadLine(row.data(), y, 0, 3 * w), 3 * w);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        // The layer's rows run blue, green, red while the dump's bands run red, green, blue: byte
        // 0 is checked against band 2, byte 2 against band 0. Bands after the third, as in the
        // six-sample picture, are not compared.
        double expected = _e.At(2 - c, y, x);
        // 16-bit samples are brought to bytes by the page's divider.
        if (_e.sixteen) expected = std::min(255.0, std::trunc(expected / layer.wordDivider));
        const double got = row[static_cast<size_t>(3 * x + c)];
        if (got != expected && ++mismatches < 5)
          ADD_FAILURE() << "row " << y << " column " << x << " byte " << c << ": " << got
                        << " against " << expected;
      }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

TEST(TiffPixelsOracle, RowsEqualGdalDumps) {
  CORVAXA_NEED_SAMPLES(Samples(), "shared/testdata/gis/tif");
  // Puts the source's third band first, so the variant stores it as red. The blank at the end lets
  // further options be appended directly.
  const std::string rgb = "-b 3 -b 2 -b 1 -co PHOTOMETRIC=RGB ";
  // A case with options compares the layer with a dump of the variant, not of the sample. Loss
  // from JPEG coding or rescaling is thus already in both sides, and the comparison can stay
  // exact.
  const std::vector<Case> cases = {
      // The samples as they are.
      {"meuse", "meuse.tif", "", Kind::Grid},
      {"elev", "elev.tif", "", Kind::Grid},
      {"grain", "grain.tif", "", Kind::Stored},
      {"lc", "lc.tif", "", Kind::Stored},
      {"geomatrix", "geomatrix.tif", "", Kind::Stored},
      {"L7, six samples a pixel", "L7_ETMs.tif", "", Kind::Colour},
      // Colour layouts.
      {"RGB plain", "L7_ETMs.tif", rgb, Kind::Colour},
      {"RGB LZW predictor", "L7_ETMs.tif", rgb + "-co COMPRESS=LZW -co PREDICTOR=2", Kind::Colour},
      {"RGB Deflate tiled", "L7_ETMs.tif",
       rgb + "-co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32",
       Kind::Colour},
      {"RGB plain tiled", "L7_ETMs.tif",
       rgb + "-co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=16", Kind::Colour},
      {"RGB PackBits planes", "L7_ETMs.tif", rgb + "-co COMPRESS=PACKBITS -co INTERLEAVE=BAND",
       Kind::Colour},
      {"RGB plain planes tiled", "L7_ETMs.tif",
       rgb + "-co INTERLEAVE=BAND -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=32",
       Kind::Colour},
      {"RGB big-endian BigTIFF", "L7_ETMs.tif", rgb + "-co ENDIANNESS=BIG -co BIGTIFF=YES",
       Kind::Colour},
      {"RGBA", "L7_ETMs.tif", "-b 3 -b 2 -b 1 -b 4 -co PHOTOMETRIC=RGB -co ALPHA=YES",
       Kind::Colour},
      // GDAL gives CMYK as red, green and blue, the black ink brought in.
      {"CMYK", "L7_ETMs.tif", "-b 1 -b 2 -b 3 -b 4 -co PHOTOMETRIC=CMYK", Kind::Colour},
      // Grey and paletted layouts.
      {"palette tiled LZW", "lc.tif",
       "-co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co COMPRESS=LZW", Kind::Stored},
      {"grey Deflate predictor", "L7_ETMs.tif",
       "-b 1 -co COMPRESS=DEFLATE -co PREDICTOR=2", Kind::Stored},
      // Grids of every sample type.
      {"Int16 Deflate tiled", "elev.tif",
       "-co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16", Kind::Grid},
      {"UInt16 LZW predictor big-endian", "meuse.tif",
       "-ot UInt16 -co COMPRESS=LZW -co PREDICTOR=2 -co ENDIANNESS=BIG", Kind::Grid},
      {"Float32 LZW", "elev.tif", "-ot Float32 -co COMPRESS=LZW", Kind::Grid},
      {"Float32 Deflate predictor tiled", "elev.tif",
       "-ot Float32 -co COMPRESS=DEFLATE -co PREDICTOR=2 -co TILED=YES -co BLOCKXSIZE=32 "
       "-co BLOCKYSIZE=32",
       Kind::Grid},
      {"Float64 plain", "elev.tif", "-ot Float64", Kind::Grid},
      {"Float64 LZW predictor", "elev.tif", "-ot Float64 -co COMPRESS=LZW -co PREDICTOR=2",
       Kind::Grid},
      {"Float32 Deflate floating-point predictor", "elev.tif",
       "-ot Float32 -co COMPRESS=DEFLATE -co PREDICTOR=3", Kind::Grid},
      {"Float64 LZW floating-point predictor tiled big-endian", "elev.tif",
       "-ot Float64 -co COMPRESS=LZW -co PREDICTOR=3 -co TILED=YES -co BLOCKXSIZE=16 "
       "-co BLOCKYSIZE=16 -co ENDIANNESS=BIG",
       Kind::Grid},
      {"Float64 LZW tiled big-endian", "elev.tif",
       "-ot Float64 -co COMPRESS=LZW -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=32 "
       "-co ENDIANNESS=BIG",
       Kind::Grid},
      {"Int16 LZW", "elev.tif", "-ot Int16 -co COMPRESS=LZW", Kind::Grid},
      {"UInt16 Deflate tiled", "meuse.tif",
       "-ot UInt16 -co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16",
       Kind::Grid},
      // JPEG strips and tiles: every strip after the first too.
      {"JPEG strips", "L7_ETMs.tif", rgb + "-co COMPRESS=JPEG -co BLOCKYSIZE=16", Kind::Colour},
      {"JPEG tiles", "L7_ETMs.tif",
       "-b 3 -b 2 -b 1 -co COMPRESS=JPEG -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=64",
       Kind::Colour},
      {"JPEG YCbCr", "L7_ETMs.tif",
       "-b 3 -b 2 -b 1 -co COMPRESS=JPEG -co PHOTOMETRIC=YCBCR -co BLOCKYSIZE=32", Kind::Colour},
      // 16-bit colour: chunky, separate planes, tiled Deflate, big-endian LZW.
      {"RGB 16-bit", "L7_ETMs.tif", rgb + "-ot UInt16 -scale 0 255 0 65535", Kind::Colour},
      {"RGB 16-bit planes", "L7_ETMs.tif",
       rgb + "-ot UInt16 -scale 0 255 0 65535 -co INTERLEAVE=BAND", Kind::Colour},
      {"RGB 16-bit planes tiled", "L7_ETMs.tif",
       rgb + "-ot UInt16 -scale 0 255 0 65535 -co INTERLEAVE=BAND -co TILED=YES "
             "-co BLOCKXSIZE=32 -co BLOCKYSIZE=32",
       Kind::Colour},
      {"RGB 16-bit planes tiled LZW", "L7_ETMs.tif",
       rgb + "-ot UInt16 -scale 0 255 0 65535 -co INTERLEAVE=BAND -co TILED=YES "
             "-co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co COMPRESS=LZW",
       Kind::Colour},
      {"RGB 16-bit Deflate tiled", "L7_ETMs.tif",
       rgb + "-ot UInt16 -scale 0 255 0 65535 -co COMPRESS=DEFLATE -co TILED=YES "
             "-co BLOCKXSIZE=64 -co BLOCKYSIZE=64",
       Kind::Colour},
      {"RGB 16-bit LZW big-endian", "L7_ETMs.tif",
       rgb + "-ot UInt16 -scale 0 255 0 65535 -co COMPRESS=LZW -co ENDIANNESS=BIG",
       Kind::Colour},
      {"Float32 big-endian tiled BigTIFF", "elev.tif",
       "-ot Float32 -co ENDIANNESS=BIG -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=32 "
       "-co BIGTIFF=YES",
       Kind::Grid},
  };
  const std::string dir = Scratch();
  // Every case's commands (its variant, then its dump) run in one start; a start of the tool for
  // each would cost more than all the comparisons.
  std::vector<std::string> commands;
  // Runs parallel to cases: the sample's own path, or that of the variant made from it.
  std::vector<std::string> tiffs;
  for (size_t n = 0; n < cases.size(); ++n) {
    const std::string source = (Samples() / cases[n].source).string();
    tiffs.push_back(source);
    // A variant's command must come before the command of its dump, which reads the file just
    // written. A case therefore adds two commands with options and one without, and the loop that
    // reads the results relies on this order.
    if (!cases[n].options.empty()) {
      tiffs.back() = dir + "/case" + std::to_string(n) + ".tif";
      commands.push_back("gdal_translate -q " + cases[n].options + " " + Quoted(source) + " " +
                         Quoted(tiffs.back()));
    }
    commands.push_back(
        pixel_test::EnviCommand(tiffs.back(), dir + "/case" + std::to_string(n) + ".raw"));
  }
  std::vector<bool> succeeded;
  const std::string missing = pixel_test::TranslateInOneStart(commands, succeeded);
  // A text here is the reason why the commands could not be run. The scratch folder is removed
  // first because GTEST_SKIP returns from the test.
  if (!missing.empty()) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << missing;
  }
  // Walks the flags in the order in which the commands were added. The first six cases have no
  // options and use flags 0 to 5; the seventh uses flag 6 for its variant and flag 7 for its dump.
  size_t next = 0;
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    // A variant that could not be written ends the whole test, while a failed dump fails only its
    // own case, through the empty Envi.
    if (!c.options.empty()) ASSERT_TRUE(succeeded[next++]) << c.name;
    // An exception from the layer or from reading a header becomes a failure of this case, and the
    // later ones still run.
    try {
      const std::string raw = dir + "/case" + std::to_string(n) + ".raw";
      // The flag is taken while the arguments are evaluated, before Dump or Compare can throw, so
      // next stays in step for the following case.
      Compare(c, tiffs[n], Dump(succeeded[next++], raw));
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
  }
  // Runs after the last comparison, since the layers read the variants from this folder.
  std::filesystem::remove_all(dir);
}
