// EMF and WMF pictures read into recordings: drawn like Inkscape draws the same files, hostile
// files refused or read within bounds, mutated copies never crash, and recordings written as EMF
// read back to the same pixels.
#include "platform/metafile/metafile_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <ostream>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_image.h"
#include "drawing/gis_bitmap.h"
#include "drawing/gis_metafile.h"
#include "foundation/exception.h"
#include "platform/gdi/canvas.h"
#include "platform/image/metafile_handles.h"
#include "platform/metafile/emf_recording_writer.h"
#include "platform/metafile/emf_writer.h"
#include "platform/metafile/wmf_recording_writer.h"
#include "tests/drawing/metafile_fixtures.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/sweep_seed.h"

namespace {

using metafile_fixtures::Bytes;

// Channels of a pixel away from edges may differ this much, and this share of such pixels must
// agree: renderers place antialiased edges differently, not colours.
constexpr int kLevels = 8;
constexpr double kGoal = 0.97;
// Strokes and text lie within a pixel or two of an edge, where colours are not compared: ink is.
// A pixel this far below white in some channel is inked; one this far holds a trace of ink (an
// antialiased edge). Every inked pixel of either picture must have a trace of ink within a pixel
// of it in the other.
constexpr int kInk = 64;
constexpr int kTrace = 16;

std::optional<platform::image::MetafileReading> Read(const Bytes& bytes) {
  return platform::image::ReadMetafile(bytes.data(), bytes.size());
}

QImage Render(const Bytes& bytes) {
  const auto reading = Read(bytes);
  if (!reading) return {};
  return reading->picture->Rendered(Qt::white).convertToFormat(QImage::Format_RGB32);
}

void Save(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Near(QRgb a, QRgb b, int levels) {
  return std::abs(qRed(a) - qRed(b)) <= levels && std::abs(qGreen(a) - qGreen(b)) <= levels &&
         std::abs(qBlue(a) - qBlue(b)) <= levels;
}

// Whether (x, y) is within a pixel of a change of colour in `image`.
bool NearEdge(const QImage& image, int x, int y) {
  const QRgb centre = image.pixel(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height()) return true;
      if (!Near(image.pixel(nx, ny), centre, kLevels)) return true;
    }
  return false;
}

int BelowWhite(QRgb p) { return 255 - std::min({qRed(p), qGreen(p), qBlue(p)}); }

// Whether `image` holds a trace of ink within a pixel of (x, y).
bool TraceNear(const QImage& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() &&
          BelowWhite(image.pixel(nx, ny)) > kTrace)
        return true;
    }
  return false;
}

struct Agreement {
  int sampled = 0;
  int agreeing = 0;
  int inked = 0;        // sampled pixels of the reference that are not white
  int expectedInk = 0;  // inked pixels of the reference
  int missing = 0;      // of those, pixels with no ink within a pixel in ours
  int actualInk = 0;
  int extra = 0;      // inked pixels of ours with no ink within a pixel in the reference
  int otherwise = 0;  // pixels either way inside regions Inkscape draws unlike the format
  double Share() const { return sampled ? 1.0 * agreeing / sampled : 0; }
  bool Agrees() const { return Share() >= kGoal && missing == 0 && extra == 0; }
};

std::ostream& operator<<(std::ostream& out, const Agreement& a) {
  out << a.agreeing << " of " << a.sampled << " pixels away from edges agree (" << a.Share() * 100
      << " %); " << a.missing << " of " << a.expectedInk
      << " inked pixels have no ink near them in ours, " << a.extra << " of " << a.actualInk
      << " of ours none in the reference";
  if (a.otherwise > 0) out << " (and " << a.otherwise << " where Inkscape draws otherwise)";
  return out;
}

// Where Inkscape draws the families fixtures unlike the formats draw them, their ink is not held
// to Inkscape's (colours away from edges still are): its hatches repeat every 6 pixels, a hatch
// brush's every 8; it smooths a DIB stretched to ten times its size, which the formats' stretching
// does not (the test after the oracle's holds ours there to the formats). The figures outside
// these boxes must agree all the same.
struct InkscapeOtherwise {
  const char* file;
  QRect box;
};
const InkscapeOtherwise kInkscapeOtherwise[] = {
    {"families.emf", QRect(111, 11, 38, 25)},  // inside the cross-hatched ellipse
    {"families.emf", QRect(132, 92, 20, 20)},  // the 2 x 2 DIB stretched to 20 x 20
    {"families_wmf.wmf", QRect(111, 11, 38, 25)},
};

bool InkscapeDrawsOtherwise(const std::string& file, int x, int y) {
  for (const InkscapeOtherwise& o : kInkscapeOtherwise)
    if (file == o.file && o.box.contains(x, y)) return true;
  return false;
}

// Pixels of the area both pictures cover: colours away from the edges of either, and ink
// everywhere, but in the regions of `file` that Inkscape draws otherwise.
Agreement Compare(const QImage& actual, const QImage& expected, const std::string& file = "") {
  Agreement a;
  const int w = std::min(actual.width(), expected.width());
  const int h = std::min(actual.height(), expected.height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool otherwise = InkscapeDrawsOtherwise(file, x, y);
      if (BelowWhite(expected.pixel(x, y)) > kInk) {
        ++a.expectedInk;
        if (!TraceNear(actual, x, y)) ++(otherwise ? a.otherwise : a.missing);
      }
      if (BelowWhite(actual.pixel(x, y)) > kInk) {
        ++a.actualInk;
        if (!TraceNear(expected, x, y)) ++(otherwise ? a.otherwise : a.extra);
      }
      if (NearEdge(expected, x, y) || NearEdge(actual, x, y)) continue;
      ++a.sampled;
      if (expected.pixel(x, y) != qRgb(255, 255, 255)) ++a.inked;
      if (Near(actual.pixel(x, y), expected.pixel(x, y), kLevels)) ++a.agreeing;
    }
  return a;
}

bool HaveInkscape() { return std::system("command -v inkscape > /dev/null 2>&1") == 0; }

// Inkscape's rendering of each file, on white, made in one start of the program.
std::vector<QImage> InkscapeRenderings(const ScratchFolder& folder,
                                       const std::vector<std::string>& files) {
  std::string command = "cd '" + folder.Path() +
                        "' && inkscape --export-type=png --export-background=white "
                        "--export-background-opacity=1";
  for (const std::string& f : files) command += " '" + f + "'";
  command += " > /dev/null 2>&1";
  std::vector<QImage> images;
  if (std::system(command.c_str()) != 0) return images;
  for (const std::string& f : files) {
    const std::string png = folder.File(std::filesystem::path(f).stem().string() + ".png");
    images.push_back(QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32));
  }
  return images;
}

// Drawings Inkscape exports to EMF and WMF: areas, outlines, Béziers, a hole, dashes, a DIB.
constexpr const char* kShapesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160" viewBox="0 0 240 160">
<rect x="0" y="0" width="240" height="160" fill="#ffffff"/>
<rect x="10" y="10" width="60" height="40" fill="#3070c0" stroke="#000000" stroke-width="3"/>
<ellipse cx="120" cy="30" rx="35" ry="20" fill="none" stroke="#c03030" stroke-width="5"/>
<path d="M 170 50 C 180 0, 220 0, 230 50 Z" fill="#30a040" stroke="#202020" stroke-width="2"/>
<path d="M 10 70 L 90 70 L 90 140 L 10 140 Z M 30 90 L 70 90 L 70 120 L 30 120 Z" fill="#e0a020" fill-rule="evenodd"/>
<polyline points="110,70 130,140 150,70 170,140" fill="none" stroke="#6020a0" stroke-width="4"/>
<line x1="180" y1="70" x2="230" y2="70" stroke="#000000" stroke-width="3" stroke-dasharray="8,4"/>
<rect x="180" y="90" width="40" height="40" fill="#d04080"/>
<text x="120" y="150" font-family="DejaVu Sans" font-size="20" fill="#102080">Buoy</text>
</svg>)";

// Damaged copies of the drawing: each must fail the comparison with Inkscape's picture of the
// whole one. The text of an element names the element taken out (its line, or the attribute);
// a shift moves our picture instead.
struct Damage {
  const char* name;
  const char* remove;
  int shiftX = 0, shiftY = 0;
};
const Damage kDamages[] = {
    {"text_removed", "<text "},
    {"dashed_line_removed", "<line "},
    {"dashes_drawn_solid", " stroke-dasharray=\"8,4\""},
    {"polyline_of_4_px_removed", "<polyline "},
    {"ellipse_outline_removed", "<ellipse "},
    {"shifted_3_px_right", nullptr, 3, 0},
    {"shifted_3_px_down", nullptr, 0, 3},
};

std::string Without(std::string svg, const std::string& what) {
  const std::size_t at = svg.find(what);
  if (at == std::string::npos) return svg;
  const bool element = what.front() == '<';
  return svg.erase(at, element ? svg.find('\n', at) + 1 - at : what.size());
}

QImage Shifted(const QImage& image, int dx, int dy) {
  QImage shifted(image.size(), QImage::Format_RGB32);
  shifted.fill(Qt::white);
  for (int y = 0; y + dy < image.height(); ++y)
    for (int x = 0; x + dx < image.width(); ++x)
      shifted.setPixel(x + dx, y + dy, image.pixel(x, y));
  return shifted;
}

// The table: Inkscape's own exports and the files of the tests' own writers.
class MetafileOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveInkscape()) return;
    folder_ = new ScratchFolder();
    std::ofstream(folder_->File("shapes.svg")) << kShapesSvg;
    std::string export_all = "cd '" + folder_->Path() + "' && inkscape shapes.svg";
    for (const Damage& d : kDamages) {
      if (d.remove == nullptr) continue;
      const std::string svg = Without(kShapesSvg, d.remove);
      if (svg == kShapesSvg) return;  // the damage would be no damage: no table, and the tests fail
      std::ofstream(folder_->File(std::string(d.name) + ".svg")) << svg;
      export_all += " " + std::string(d.name) + ".svg";
    }
    export_all += " --export-type=emf,wmf > /dev/null 2>&1";
    if (std::system(export_all.c_str()) != 0) return;
    std::filesystem::rename(folder_->File("shapes.wmf"), folder_->File("shapes_wmf.wmf"));
    Save(folder_->File("families.emf"), metafile_fixtures::RecordFamiliesEmf());
    Save(folder_->File("families_wmf.wmf"), metafile_fixtures::RecordFamiliesWmf());
    files_ = {"shapes.emf", "shapes_wmf.wmf", "families.emf", "families_wmf.wmf"};
    renderings_ = InkscapeRenderings(*folder_, files_);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static ScratchFolder* folder_;
  static std::vector<std::string> files_;
  static std::vector<QImage> renderings_;
};

ScratchFolder* MetafileOracle::folder_ = nullptr;
std::vector<std::string> MetafileOracle::files_;
std::vector<QImage> MetafileOracle::renderings_;

TEST_F(MetafileOracle, PicturesAgreeWithInkscapeAwayFromEdges) {
  if (!HaveInkscape()) GTEST_SKIP() << "inkscape is not installed";
  ASSERT_EQ(renderings_.size(), files_.size()) << "inkscape did not render the fixtures";
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const std::string path = folder_->File(files_[i]);
    // Through the bitmap loader, as picture symbols and the check tool take them.
    TGIS_Bitmap bitmap;
    ASSERT_NO_THROW(bitmap.LoadFromFile(path)) << files_[i];
    const QImage ours = bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
    const Agreement a = Compare(ours, renderings_[i], files_[i]);
    std::cout << "[ oracle ] " << files_[i] << ": " << a << "; " << ours.width() << " x "
              << ours.height() << " against " << renderings_[i].width() << " x "
              << renderings_[i].height() << "\n";
    EXPECT_LE(std::abs(ours.width() - renderings_[i].width()), 1) << files_[i];
    EXPECT_LE(std::abs(ours.height() - renderings_[i].height()), 1) << files_[i];
    EXPECT_GT(a.inked, a.sampled / 10) << files_[i] << ": the fixture draws too little to judge";
    EXPECT_TRUE(a.Agrees()) << files_[i] << ": " << a;
  }
}

// Our picture with its text, its dashes, a 4-pixel polyline or an ellipse outline missing, or
// shifted by 3 pixels, is told apart from Inkscape's picture of the whole drawing.
TEST_F(MetafileOracle, DamagedPicturesFailTheComparison) {
  if (!HaveInkscape()) GTEST_SKIP() << "inkscape is not installed";
  ASSERT_EQ(renderings_.size(), files_.size()) << "inkscape did not render the fixtures";
  const QImage& theirs = renderings_[0];  // shapes.emf
  const auto ours = [&](const std::string& file) {
    TGIS_Bitmap bitmap;
    bitmap.LoadFromFile(folder_->File(file));
    return bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
  };
  const QImage whole = ours("shapes.emf");
  const Agreement undamaged = Compare(whole, theirs);
  ASSERT_TRUE(undamaged.Agrees()) << "the whole drawing must agree first: " << undamaged;
  for (const Damage& d : kDamages) {
    const QImage damaged = d.remove != nullptr ? ours(std::string(d.name) + ".emf")
                                               : Shifted(whole, d.shiftX, d.shiftY);
    const Agreement a = Compare(damaged, theirs);
    std::cout << "[ damaged ] " << d.name << ": " << a << "\n";
    EXPECT_FALSE(a.Agrees()) << d.name << " passes: " << a;
  }
}

// Saved under ".emf" the recording is written as EMF, under ".wmf" as a placeable WMF: either
// reads back by our reader and opens in Inkscape as the same picture.
TEST_F(MetafileOracle, RecordingsWrittenAsEmfOrWmfOpenInInkscapeAndReadBack) {
  if (!HaveInkscape()) GTEST_SKIP() << "inkscape is not installed";
  ASSERT_EQ(renderings_.size(), files_.size());
  std::vector<std::string> written;
  std::vector<std::string> sources;
  std::vector<QImage> ours;
  for (const std::string& file : files_) {
    for (const std::string kind : {"emf", "wmf"}) {
      TGIS_Metafile metafile;
      metafile.LoadFromFile(folder_->File(file));
      const std::string copy =
          std::filesystem::path(file).stem().string() + "_copy_" + kind + "." + kind;
      metafile.SaveToFile(folder_->File(copy));
      written.push_back(copy);
      sources.push_back(file);
      ours.push_back(
          metafile.Metafile()->Rendered(Qt::white).convertToFormat(QImage::Format_RGB32));
      // Read back by our own reader: the same picture, in the format the name asks for.
      const auto reading = Read(Load(folder_->File(copy)));
      ASSERT_TRUE(reading) << copy;
      EXPECT_EQ(reading->summary.enhanced, kind == "emf") << copy;
      EXPECT_EQ(reading->summary.placeable, kind == "wmf") << copy;
      EXPECT_EQ(reading->summary.skipped, 0u) << copy;
      const QImage again = Render(Load(folder_->File(copy)));
      const Agreement back = Compare(again, ours.back());
      std::cout << "[ round trip ] " << copy << ": " << back << "\n";
      EXPECT_TRUE(back.Agrees()) << copy << ": " << back;
    }
  }
  const std::vector<QImage> theirs = InkscapeRenderings(*folder_, written);
  ASSERT_EQ(theirs.size(), written.size()) << "inkscape did not open the written files";
  for (std::size_t i = 0; i < written.size(); ++i) {
    const Agreement a = Compare(theirs[i], ours[i], sources[i]);
    std::cout << "[ oracle ] " << written[i] << " in inkscape: " << a << "\n";
    EXPECT_TRUE(a.Agrees()) << written[i] << ": " << a;
  }
}

// Where Inkscape draws the families fixtures otherwise, ours draws as the formats do: the cross
// hatch's lines repeat every 8 pixels both ways, and the 2 x 2 DIB stretched to 20 x 20 keeps
// four plain quarters of 10 x 10 pixels, unsmoothed.
TEST(MetafileReader, HatchesAndStretchedPicturesDrawAsTheFormatsDo) {
  for (const Bytes& file :
       {metafile_fixtures::RecordFamiliesEmf(), metafile_fixtures::RecordFamiliesWmf()}) {
    const QImage picture = Render(file);
    ASSERT_FALSE(picture.isNull());
    const auto green = [&](int x, int y) { return picture.pixel(x, y) == qRgb(0, 128, 0); };
    const auto lines = [&](bool across) {
      std::vector<int> at;
      for (int k = across ? 111 : 11; k < (across ? 149 : 36); ++k)
        if (across ? green(k, 22) : green(130, k)) at.push_back(k);
      return at;
    };
    for (const bool across : {true, false}) {
      const std::vector<int> at = lines(across);
      ASSERT_GE(at.size(), 3u) << (across ? "across" : "down");
      for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 8) << at[i];
    }
  }
  const QImage picture = Render(metafile_fixtures::RecordFamiliesEmf());
  const QRgb quarters[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)},
                               {qRgb(0, 0, 255), qRgb(255, 255, 255)}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(picture.pixel(132 + x, 92 + y), quarters[y / 10][x / 10]) << x << ", " << y;
}

// A source rectangle reaching past its bitmap draws the bitmap's part where it falls and nothing
// beyond; one of billions of rows costs no more than the bitmap (a copy of it whole took gigabytes).
TEST(MetafileReader, StretchedSourcesPastTheirBitmapDrawOnlyTheBitmap) {
  const Bytes good = metafile_fixtures::RecordFamiliesEmf();
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(good[at] | good[at + 1] << 8 | good[at + 2] << 16 |
                                      static_cast<std::uint32_t>(good[at + 3]) << 24);
  };
  std::size_t stretch = 0;
  for (std::size_t at = 108; at + 8 <= good.size() && word(at + 4) >= 8; at += word(at + 4))
    if (word(at) == 81) stretch = at;
  ASSERT_NE(stretch, 0u);
  const auto with_source = [&](std::uint32_t width, std::uint32_t height) {
    Bytes bytes = good;
    for (int i = 0; i < 4; ++i) {
      bytes[stretch + 40 + i] = static_cast<std::uint8_t>(width >> (8 * i));
      bytes[stretch + 44 + i] = static_cast<std::uint8_t>(height >> (8 * i));
    }
    return bytes;
  };
  // Twice the bitmap's width: its 2 x 2 pixels fill the left half of the 20 x 20 place.
  const QImage half = Render(with_source(4, 2));
  ASSERT_FALSE(half.isNull());
  const QRgb quarters[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)},
                               {qRgb(0, 0, 255), qRgb(255, 255, 255)}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(half.pixel(132 + x, 92 + y), x < 10 ? quarters[y / 10][x / 5] : qRgb(255, 255, 255))
          << x << ", " << y;
  const auto tall = Read(with_source(2, 0x2F000002));
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->summary.damaged, 0u);
  EXPECT_FALSE(tall->picture->Rendered(Qt::white).isNull());
}

// A WMF region selected as the clip, by its own record or as an object, keeps a fill to its
// scans (two runs over one); an empty region leaves nothing to draw in.
TEST(MetafileReader, WmfRegionsSelectedAsClipsKeepShapesToTheirScans) {
  const auto drawn = [](std::uint16_t select, bool empty) {
    metafile_fixtures::WmfBuilder w(120, 80, 96, 3);
    w.Add(0x020B, {0, 0});
    w.Add(0x020C, {80, 120});
    w.Add(0x02FC, {0, 0x00FF, 0x0000, 0});  // red brush -> slot 0
    w.Add(0x012D, {0});
    w.Add(0x02FA, {5, 0, 0, 0, 0});  // null pen -> slot 1
    w.Add(0x012D, {1});
    if (empty) {
      w.Add(0x06FF, {0, 6, 0, 0, 22, 0, 0, 0, 0, 0, 0});
    } else {
      // Header (size 50 bytes, 2 scans of at most 4 values, bounds 10, 10, 90, 60), then the
      // scans: 10-30 with runs 10-40 and 60-90, 30-60 with the run 10-90.
      w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 4, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 90, 4, 2, 30,
                     60, 10, 90, 2});
    }
    w.Add(select, {2});
    w.Add(0x041B, {80, 120, 0, 0});  // rectangle over the whole picture
    return Render(w.Finish());
  };
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  for (const std::uint16_t select : {0x012C, 0x012D}) {
    SCOPED_TRACE(select);
    const QImage image = drawn(select, false);
    ASSERT_FALSE(image.isNull());
    const struct {
      int x, y;
      QRgb color;
    } expected[] = {{20, 20, red},   {50, 20, white}, {70, 25, red},  {50, 45, red},
                    {89, 59, red},   {5, 45, white},  {95, 20, white}, {50, 70, white}};
    for (const auto& e : expected)
      EXPECT_EQ(image.pixel(e.x, e.y), e.color) << e.x << ", " << e.y;
    EXPECT_EQ(drawn(select, true).pixel(50, 45), white);
  }
}

// A plain pen wider than a pixel draws solid whatever its dash style; one of a pixel is dashed.
TEST(MetafileReader, OnlyOnePixelPlainPensAreDashed) {
  for (const int width : {1, 3}) {
    platform::image::EmfWriter w(100, 20);
    w.ReserveHandles(2);
    w.Add(38, {1, 1, width, 0, 0x000000});  // a dashed plain pen
    w.Add(37, {1});
    w.Add(27, {5, 10});
    w.Add(54, {95, 10});
    const QImage picture = Render(w.Finish());
    ASSERT_FALSE(picture.isNull());
    int gaps = 0;
    for (int x = 10; x < 90; ++x) gaps += BelowWhite(picture.pixel(x, 10)) <= kInk;
    if (width == 1)
      EXPECT_GT(gaps, 10);
    else
      EXPECT_EQ(gaps, 0);
  }
}

TEST(MetafileReader, ReadsTheFramesAndCountsSkippedRecords) {
  Bytes emf = metafile_fixtures::RecordFamiliesEmf();
  auto reading = Read(emf);
  ASSERT_TRUE(reading);
  EXPECT_TRUE(reading->summary.enhanced);
  EXPECT_EQ(reading->picture->Width(), 160);
  EXPECT_EQ(reading->picture->Height(), 120);
  EXPECT_EQ(reading->summary.skipped, 0u);
  // A record of a kind not played (a comment) is skipped and counted, never fatal.
  platform::image::EmfWriter w(10, 10);
  w.Add(70, {4, 0x2B464D45});
  w.Add(999, {1, 2, 3});
  reading = Read(w.Finish());
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->summary.skipped, 2u);
  EXPECT_EQ(reading->summary.records, 4u);
  EXPECT_FALSE(reading->summary.emf_plus_only);
  // A picture drawn only in EMF+ comments would come out blank: the reading says so.
  platform::image::EmfWriter plus_only(10, 10);
  plus_only.Add(70, {4, 0x2B464D45});
  plus_only.Add(70, {4, 0x2B464D45});
  reading = Read(plus_only.Finish());
  ASSERT_TRUE(reading);
  EXPECT_TRUE(reading->summary.emf_plus_only);

  reading = Read(metafile_fixtures::RecordFamiliesWmf());
  ASSERT_TRUE(reading);
  EXPECT_TRUE(reading->summary.placeable);
  EXPECT_EQ(reading->picture->Width(), 160);
  EXPECT_EQ(reading->picture->Height(), 120);
  EXPECT_EQ(reading->summary.skipped, 0u);
}

// A move inside a path starts a new figure: nothing joins the figures, and a figure after a
// line continues from where the line ended.
TEST(MetafileReader, MovesInsideAPathStartNewFigures) {
  platform::image::EmfWriter w(100, 100);
  w.Add(59, {});        // begin path
  w.Add(27, {10, 10});  // move
  w.Add(54, {40, 10});  // line
  w.Add(54, {40, 40});
  w.Add(27, {60, 60});  // a second figure
  w.Add(54, {90, 60});
  w.Add(54, {90, 90});
  w.Add(60, {});                // end path
  w.Add(64, {0, 0, 100, 100});  // stroke
  const QImage picture = Render(w.Finish());
  ASSERT_FALSE(picture.isNull());
  // Both figures are drawn.
  EXPECT_GT(BelowWhite(picture.pixel(25, 10)), kInk);
  EXPECT_GT(BelowWhite(picture.pixel(90, 75)), kInk);
  // Nothing runs from the first figure's end (40, 40) to the second's start (60, 60).
  for (int i = 45; i <= 55; ++i) EXPECT_LE(BelowWhite(picture.pixel(i, i)), kTrace) << i;
}

// A file that ends at a record boundary before its end record is drawn as far as it goes and
// marked cut, so that its reader can report the loss; a whole file is not.
TEST(MetafileReader, FilesEndingBeforeTheirEndRecordAreMarkedCut) {
  const Bytes emf = metafile_fixtures::RecordFamiliesEmf();
  const Bytes wmf = metafile_fixtures::RecordFamiliesWmf();
  std::vector<std::size_t> boundaries;
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    const auto size = static_cast<std::size_t>(emf[at + 4] | emf[at + 5] << 8 | emf[at + 6] << 16 |
                                               emf[at + 7] << 24);
    ASSERT_GE(size, 8u);
    at += size;
    if (at < emf.size()) boundaries.push_back(at);
  }
  ASSERT_GT(boundaries.size(), 10u);
  for (std::size_t cut : boundaries) {
    const auto reading = Read(Bytes(emf.begin(), emf.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_TRUE(reading) << cut;
    EXPECT_TRUE(reading->summary.cut) << cut;
  }
  // The 16-bit end record is the last 6 bytes.
  const auto wmf_cut = Read(Bytes(wmf.begin(), wmf.end() - 6));
  ASSERT_TRUE(wmf_cut);
  EXPECT_TRUE(wmf_cut->summary.cut);
  for (const Bytes& whole : {emf, wmf}) {
    const auto reading = Read(whole);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->summary.cut);
  }
}

// Hostile files end as a result or a refusal, never a crash or an unbounded run. A record whose
// size is wrong (zero, or past the end of the data) ends the reading: what came before is drawn,
// and the record is counted damaged.
TEST(MetafileReader, HostileFilesEndInAResultOrARefusal) {
  const Bytes good_emf = metafile_fixtures::RecordFamiliesEmf();
  const Bytes good_wmf = metafile_fixtures::RecordFamiliesWmf();
  const auto with = [](Bytes bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
  };
  const std::uint32_t first_record = 108;
  platform::image::EmfWriter tiny(4, 4);
  for (int i = 0; i < 1000000; ++i) tiny.Add(18, {1});
  platform::image::EmfWriter deep(4, 4);
  for (int i = 0; i < 100000; ++i) deep.Add(33, {});
  deep.Add(43, {0, 0, 4, 4});
  deep.Add(34, {-100000});
  deep.Add(34, {-1});
  metafile_fixtures::WmfBuilder wmf_zero(100, 100, 1440, 1);
  wmf_zero.Add(0x0102, {1});
  Bytes wmf_zero_bytes = wmf_zero.Finish();
  // Without its placement header a 16-bit file takes its size from the window it sets: none.
  metafile_fixtures::WmfBuilder no_window(100, 100, 1440, 1);
  no_window.Add(0x0214, {10, 20});
  no_window.Add(0x0213, {100, 200});
  const Bytes placed = no_window.Finish();
  const Bytes wmf_without_window(placed.begin() + 22, placed.end());
  wmf_zero_bytes[40] = 0;  // first record's size in words: 0
  wmf_zero_bytes[41] = 0;
  // Every font of the picture asks for a height of -2^31, whose magnitude no int holds.
  Bytes font_of_int_min = good_emf;
  for (std::size_t at = 0; at + 16 <= font_of_int_min.size();) {
    const auto word = [&](std::size_t i) {
      return static_cast<std::uint32_t>(font_of_int_min[i] | font_of_int_min[i + 1] << 8 |
                                        font_of_int_min[i + 2] << 16 |
                                        font_of_int_min[i + 3] << 24);
    };
    const std::uint32_t type = word(at);
    const std::uint32_t size = word(at + 4);
    if (size < 8) break;
    if (type == 82) font_of_int_min = with(font_of_int_min, at + 12, 0x80000000u);
    at += size;
  }
  ASSERT_NE(font_of_int_min, good_emf);
  struct Case {
    const char* what;
    Bytes bytes;
    bool refused;
    std::uint64_t damaged;
    bool cut = damaged > 0;
  };
  const std::vector<Case> cases = {
      {"not a metafile", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, true, 0},
      {"emf font height of -2^31", font_of_int_min, false, 0},
      {"emf header only, cut", Bytes(good_emf.begin(), good_emf.begin() + 60), true, 0},
      {"emf record size 0", with(good_emf, first_record + 4, 0), false, 1},
      {"emf record past the end", with(good_emf, first_record + 4, 0x7FFFFFF0), false, 1},
      {"emf cut in a record", Bytes(good_emf.begin(), good_emf.end() - 30), false, 1},
      {"emf frame of 2^31 units", with(with(good_emf, 32, 0x7FFFFFFF), 36, 0x7FFFFFFF), true, 0},
      {"emf frame inverted, bounds huge",
       with(with(with(good_emf, 32, 0), 16, 0x7FFFFFFF), 20, 0x7FFFFFFF), true, 0},
      {"emf object table of 65535 handles", with(good_emf, 56, 0xFFFF), false, 0},
      {"a million tiny records", tiny.Finish(), false, 0},
      // No drawing nests a thousand saves: those past the stack's depth are damaged.
      {"saves 100000 deep", deep.Finish(), false, 100000 - 1024, false},
      {"wmf record size 0", wmf_zero_bytes, false, 1},
      {"wmf without placement or window extent", wmf_without_window, true, 0},
      {"wmf cut", Bytes(good_wmf.begin(), good_wmf.end() - 11), false, 1},
      {"wmf placeable box of zero size", with(good_wmf, 10, 0), true, 0},
  };
  for (const Case& c : cases) {
    const auto reading = Read(c.bytes);
    EXPECT_EQ(!reading, c.refused) << c.what;
    if (reading) {
      EXPECT_EQ(reading->summary.damaged, c.damaged) << c.what;
      EXPECT_EQ(reading->summary.cut, c.cut) << c.what;
      EXPECT_FALSE(reading->picture->Rendered(Qt::white).isNull()) << c.what;
    }
  }
}

// Laying out text is the costliest drawing: a picture takes a bounded amount of it, and text
// records beyond are skipped and counted; shapes beyond a bounded number are skipped too.
TEST(MetafileReader, TextAndShapesBeyondTheirBudgetsAreSkipped) {
  platform::image::EmfWriter text(100, 20);
  Bytes line;
  for (int i = 0; i < 1000; ++i) line.insert(line.end(), {'A', 0});
  for (int i = 0; i < 40; ++i)
    text.Add(84, {0, 0, -1, -1, 1, 0, 0, 0, 10, 1000, 76, 0, 0, 0, 0, 0, 0}, line);
  auto reading = Read(text.Finish());
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->summary.drawn, 2u + 20u);
  EXPECT_EQ(reading->summary.skipped, 20u);

  platform::image::EmfWriter shapes(10, 10);
  for (int i = 0; i < 150000; ++i) shapes.Add(43, {0, 0, 5, 5});
  reading = Read(shapes.Finish());
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->summary.skipped, 100001u);  // the rest of the rectangles and the end
}

// Filling costs time by area: shapes as large as the picture stop being drawn once they have
// covered it 128 Mi pixels' worth, while lines count their length, not their box.
TEST(MetafileReader, LargeShapesBeyondThePaintedAreaAreSkipped) {
  struct Case {
    const char* what;
    std::uint32_t type;
    std::vector<std::int64_t> words;
    std::uint64_t drawn;  // of the 1000 records
  };
  const std::vector<Case> cases = {
      {"rectangles as large as the picture", 43, {0, 0, 1024, 1024}, 128},
      {"rectangles beyond the picture count only their part in it",
       43,
       {-5000, -5000, 512, 1024},
       256},
      {"diagonal lines across the picture", 4, {0, 0, 1024, 1024, 2, 0, 0, 1024, 1024}, 1000},
  };
  for (const Case& c : cases) {
    platform::image::EmfWriter file(1024, 1024);
    for (int i = 0; i < 1000; ++i) file.Add(c.type, c.words);
    const auto reading = Read(file.Finish());
    ASSERT_TRUE(reading) << c.what;
    // The header is always played; the end is skipped once the picture is full.
    const bool full = c.drawn < 1000;
    EXPECT_EQ(reading->summary.drawn, 1 + c.drawn + (full ? 0 : 1)) << c.what;
    EXPECT_EQ(reading->summary.skipped, 1000 - c.drawn + (full ? 1 : 0)) << c.what;
  }
}

// Damaged records (too short for their kind, or counts and offsets past their end) are skipped
// and counted, and the records after them still drawn.
TEST(MetafileReader, DamagedRecordsAreCountedAndTheRestDrawn) {
  using platform::image::EmfWriter;
  using metafile_fixtures::WmfBuilder;
  // A black square drawn after the damage: the reader must get past it.
  const auto emf = [](const std::function<void(EmfWriter&)>& damage) {
    EmfWriter w(100, 100);
    w.Add(37, {0x80000004});  // black brush
    damage(w);
    w.Add(43, {20, 20, 80, 80});
    return w.Finish();
  };
  const auto wmf = [](const std::function<void(WmfBuilder&)>& damage) {
    WmfBuilder w(1500, 1500, 1440, 4);
    w.Add(0x020B, {0, 0});
    w.Add(0x020C, {1500, 1500});
    w.Add(0x02FC, {0, 0, 0, 0});  // black brush
    w.Add(0x012D, {0});
    damage(w);
    w.Add(0x041B, {1200, 1200, 300, 300});
    return w.Finish();
  };
  // A DIB header of `size` bytes declaring `width` x `height` pixels, with a colour table of
  // `colours` entries (`declared` in the header), and the rows `bits`: stretched into the picture.
  struct Dib {
    std::uint32_t size = 40;
    std::int32_t width = 4, height = 4;
    std::uint16_t bit_count = 8;
    std::uint32_t compression = 0, declared = 0, colours = 256;
    Bytes bits = Bytes(16, 0);
  };
  const auto stretched = [](const Dib& d) {
    Bytes header;
    const auto put = [&](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) header.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(d.size, 4);
    put(static_cast<std::uint32_t>(d.width), 4);
    put(static_cast<std::uint32_t>(d.height), 4);
    put(1, 2);
    put(d.bit_count, 2);
    for (std::uint32_t v : {d.compression, 0u, 0u, 0u, d.declared, 0u}) put(v, 4);
    header.resize(header.size() + 4 * std::size_t{d.colours}, 0x80);
    Bytes tail = header;
    tail.insert(tail.end(), d.bits.begin(), d.bits.end());
    const auto header_size = static_cast<std::int64_t>(header.size());
    return [=](EmfWriter& w) {
      w.Add(81, {0, 0, 99, 99, 0, 0, 0, 0, 4, 4, 80, header_size, 80 + header_size,
                 static_cast<std::int64_t>(d.bits.size()), 0, 0xCC0020, 10, 10},
            tail);
    };
  };
  const auto float_bits = [](float f) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &f, sizeof f);
    return bits;
  };
  const std::int64_t nan = float_bits(std::numeric_limits<float>::quiet_NaN());
  const std::int64_t inf = float_bits(std::numeric_limits<float>::infinity());
  const std::int64_t one = float_bits(1), two = float_bits(2), four = float_bits(4);
  const Bytes png_of_garbage = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3, 4, 5, 6, 7, 8};
  const auto png_of = [](int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(bytes.begin(), bytes.end());
  };
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint64_t damaged;
  };
  const std::vector<Case> cases = {
      {"emf whole", emf([](EmfWriter&) {}), 0},
      {"emf bitmap whole", emf(stretched({})), 0},
      {"emf run-length bitmap ending at once", emf(stretched({.compression = 1, .bits = {0, 1}})),
       0},
      // Bitmaps whose bytes do not make the bitmap their header declares.
      {"emf 8192 x 8192 32-bit bitmap of 16 bytes",
       emf(stretched({.width = 8192, .height = 8192, .bit_count = 32, .colours = 0})), 1},
      {"emf bitmap header of a huge size", emf(stretched({.size = 0x7FFFFFF0})), 1},
      {"emf bitmap of 0xFFFF bits a pixel", emf(stretched({.bit_count = 0xFFFF})), 1},
      {"emf bitmap of a huge colour count", emf(stretched({.declared = 0x7FFFFFFF})), 1},
      {"emf bitmap of a negative width", emf(stretched({.width = -4})), 1},
      {"emf top-down run-length bitmap",
       emf(stretched({.height = -4, .compression = 1, .bits = {4, 1, 0, 0, 0, 1}})), 1},
      {"emf run-length bitmap ending before its rows",
       emf(stretched({.compression = 1, .bits = {4, 1, 0, 0}})), 1},
      {"emf PNG bitmap whole",
       emf(stretched({.bit_count = 0, .compression = 5, .colours = 0, .bits = png_of(4)})), 0},
      {"emf PNG bitmap of another size than its header's",
       emf(stretched({.bit_count = 0, .compression = 5, .colours = 0, .bits = png_of(8)})), 1},
      {"emf PNG bitmap of garbage",
       emf(stretched({.bit_count = 0, .compression = 5, .colours = 0, .bits = png_of_garbage})),
       1},
      // Objects past the table the header declares (one slot, the reserved one).
      {"emf brush created and selected past the table",
       emf([](EmfWriter& w) {
         w.Add(39, {5000, 0, 0xFF, 0});
         w.Add(37, {5000});
       }),
       2},
      {"emf object selected from a slot none was made in",
       emf([](EmfWriter& w) {
         w.ReserveHandles(4);
         w.Add(37, {2});
       }),
       1},
      {"emf record of a kind the format does not define",
       emf([](EmfWriter& w) { w.Add(200, {1, 2, 3}); }), 1},
      {"emf region filled with a brush past the table",
       emf([](EmfWriter& w) {
         w.Add(71, {0, 0, 50, 50, 48, 9000, 32, 1, 1, 16, 0, 0, 50, 50, 0, 0, 50, 50});
       }),
       1},
      {"emf 2,000 saves never restored",
       emf([](EmfWriter& w) {
         for (int i = 0; i < 2000; ++i) w.Add(33, {});
       }),
       2000 - 1024},
      // Transforms that lose every shape after them.
      {"emf world transform of NaN",
       emf([=](EmfWriter& w) { w.Add(35, {nan, 0, 0, one, 0, 0}); }), 1},
      {"emf world transform of infinity",
       emf([=](EmfWriter& w) { w.Add(35, {inf, 0, 0, one, 0, 0}); }), 1},
      {"emf singular world transform",
       emf([=](EmfWriter& w) { w.Add(35, {one, two, two, four, 0, 0}); }), 1},
      {"emf world transform multiplied by zero",
       emf([](EmfWriter& w) { w.Add(36, {0, 0, 0, 0, 0, 0, 2}); }), 1},
      {"emf rectangle too short", emf([](EmfWriter& w) { w.Add(43, {0, 0}); }), 1},
      {"emf polyline of more points than it holds",
       emf([](EmfWriter& w) { w.Add(87, {0, 0, 10, 10, 1000, 0}); }), 1},
      {"emf polypolygon of more figures than it holds",
       emf([](EmfWriter& w) { w.Add(8, {0, 0, 10, 10, 100000, 3}); }), 1},
      {"emf text whose string lies past its end",
       emf([](EmfWriter& w) {
         w.Add(84, {0, 0, -1, -1, 1, 0, 0, 0, 0, 5, 5000, 0, 0, 0, 0, 0, 0});
       }),
       1},
      {"emf bitmap whose header lies past its end",
       emf([](EmfWriter& w) {
         w.Add(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 5000, 40, 5040, 16, 0, 0xCC0020, 10, 10});
       }),
       1},
      {"emf clip region of more rectangles than it holds",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 1, 1000, 16000, 0, 0, 10, 10}); }), 1},
      {"emf pen of more dashes than it holds",
       emf([](EmfWriter& w) { w.Add(95, {1, 0, 0, 0, 0, 0x10300, 1, 0, 0, 0, 8}); }), 1},
      {"two damaged emf records",
       emf([](EmfWriter& w) {
         w.Add(42, {1});
         w.Add(17, {});
       }),
       2},
      {"wmf whole", wmf([](WmfBuilder&) {}), 0},
      {"wmf rectangle too short", wmf([](WmfBuilder& w) { w.Add(0x041B, {5}); }), 1},
      {"wmf polygon of more points than it holds",
       wmf([](WmfBuilder& w) { w.Add(0x0324, {500}); }), 1},
      {"wmf text longer than its record", wmf([](WmfBuilder& w) { w.Add(0x0521, {200}); }), 1},
      {"wmf object selected and deleted past the table",
       wmf([](WmfBuilder& w) {
         w.Add(0x012D, {7});
         w.Add(0x01F0, {7});
       }),
       2},
      {"wmf record of a function the format does not define",
       wmf([](WmfBuilder& w) { w.Add(0x0AFF, {1, 2}); }), 1},
      {"wmf more objects created than the table holds",
       wmf([](WmfBuilder& w) {
         for (int i = 0; i < 5; ++i) w.Add(0x02FC, {0, 0, 0, 0});
       }),
       2},
      // Counts that disagree with the size of what they count, the last points read as none.
      {"wmf polygon of fewer points than it holds",
       wmf([](WmfBuilder& w) { w.Add(0x0324, {2, 0, 0, 10, 10, 20, 0}); }), 1},
      {"wmf polygon set of fewer polygons than it holds",
       wmf([](WmfBuilder& w) { w.Add(0x0538, {1, 3, 3, 0, 0, 9, 9, 9, 0, 20, 0, 29, 9, 29, 0}); }),
       1},
      // Regions whose header, scans and runs contradict one another: each is damaged and takes
      // its slot. The sound region is two scans, 10-30 with runs 10-40 and 60-90, then 30-60.
      {"wmf sound region",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 4, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 90, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       0},
      {"wmf region of fewer bytes than its scans",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 48, 2, 4, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 90, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      {"wmf region of fewer scans than it holds",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 1, 4, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 90, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      {"wmf region scan whose counts differ",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 4, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 90, 2, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      {"wmf region scan upside down",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 4, 10, 10, 90, 60, 4, 30, 10, 10, 40, 60, 90, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      {"wmf region runs overlapping",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 4, 10, 10, 90, 60, 4, 10, 30, 10, 70, 60, 90, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      {"wmf region run past its bounds",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 4, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 95, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      {"wmf region scan of more values than its largest",
       wmf([](WmfBuilder& w) {
         w.Add(0x06FF, {0, 6, 0, 0, 50, 2, 2, 10, 10, 90, 60, 4, 10, 30, 10, 40, 60, 90, 4, 2, 30,
                        60, 10, 90, 2});
       }),
       1},
      // Clip regions of one rectangle over the whole picture (header size, kind 1, count, bytes,
      // bounds), sound and contradicting themselves.
      {"emf sound clip region",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100}); }),
       0},
      {"emf sound clip region without its size in bytes",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 1, 1, 0, 0, 0, 100, 100, 0, 0, 100, 100}); }),
       0},
      {"emf clip region of a header of another size",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 40, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100}); }),
       1},
      {"emf clip region of another kind",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 2, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100}); }),
       1},
      {"emf clip region of fewer rectangles than it holds",
       emf([](EmfWriter& w) {
         w.Add(75, {64, 5, 32, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100, 0, 0, 50, 50});
       }),
       1},
      {"emf clip region of another size in bytes",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 1, 1, 20, 0, 0, 100, 100, 0, 0, 100, 100}); }),
       1},
      {"emf clip region rectangle inside out",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 1, 1, 16, 0, 0, 100, 100, 100, 0, 0, 100}); }),
       1},
      {"emf clip region rectangle past its bounds",
       emf([](EmfWriter& w) { w.Add(75, {48, 5, 32, 1, 1, 16, 0, 0, 50, 50, 0, 0, 100, 100}); }),
       1},
      {"emf region filled past its bounds",
       emf([](EmfWriter& w) {
         w.ReserveHandles(2);
         w.Add(39, {1, 0, 0, 0});  // black brush in slot 1
         w.Add(71, {0, 0, 50, 50, 48, 1, 32, 1, 1, 16, 0, 0, 50, 50, 0, 0, 60, 50});
       }),
       1},
  };
  for (const Case& c : cases) {
    const auto reading = Read(c.bytes);
    ASSERT_TRUE(reading) << c.what;
    EXPECT_EQ(reading->summary.damaged, c.damaged) << c.what;
    EXPECT_FALSE(reading->summary.cut) << c.what;
    const QImage picture = reading->picture->Rendered(Qt::white);
    ASSERT_FALSE(picture.isNull()) << c.what;
    EXPECT_EQ(BelowWhite(picture.pixel(50, 50)), 255) << c.what << ": the square after it";
  }
}

// One-pixel coordinates of a polyline, 16-bit, as record bytes.
Bytes Points16(const std::vector<QPoint>& points) {
  Bytes out;
  for (const QPoint& p : points)
    for (int v : {p.x(), p.y()}) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  return out;
}

// Work a picture's records ask for past what one picture may take is skipped or simplified,
// counted, and the caps reached named; the same records asking for less are drawn whole.
TEST(MetafileReader, CostsPastTheCapsAreCountedAndNamed) {
  using platform::image::EmfWriter;
  std::mt19937 random(7);
  std::vector<QPoint> zigzag;
  for (int i = 0; i < 20000; ++i)
    zigzag.emplace_back(static_cast<int>(random() % 1024), static_cast<int>(random() % 1024));
  const Bytes zigzag_points = Points16(zigzag);
  const auto polyline = [&](int pen_style, std::size_t points) {
    EmfWriter w(1024, 1024);
    w.ReserveHandles(2);
    w.Add(38, {1, pen_style, 1, 0, 0x000080});
    w.Add(37, {1});
    w.Add(87, {0, 0, 1023, 1023, static_cast<std::int64_t>(points)},
          std::span(zigzag_points).first(points * 4));
    return w.Finish();
  };
  // A polygon of `points` random corners filled, no pen.
  const auto polygon = [&](std::size_t points) {
    EmfWriter w(1024, 1024);
    w.Add(37, {0x80000008});
    w.Add(37, {0x80000004});
    w.Add(86, {0, 0, 1023, 1023, static_cast<std::int64_t>(points)},
          std::span(zigzag_points).first(points * 4));
    return w.Finish();
  };
  // A wide line costs more than its pixels: one that alone costs more than a picture's painted
  // area is left out.
  const auto polyline_wide = [&](int width, std::size_t points) {
    EmfWriter w(1024, 1024);
    w.ReserveHandles(2);
    w.Add(95, {1, 0, 0, 0, 0, 0x10000, width, 0, 0x204080, 0, 0});
    w.Add(37, {1});
    w.Add(87, {0, 0, 1023, 1023, static_cast<std::int64_t>(points)},
          std::span(zigzag_points).first(points * 4));
    return w.Finish();
  };
  // A run-length coded DIB of `side` x `side` pixels ending at once: header, colours, rows.
  const auto bitmap_dib = [](int side) {
    Bytes dib;
    const auto put32 = [&](std::int64_t v) {
      for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (std::int64_t v : {40, side, side}) put32(v);
    for (std::uint8_t b : {1, 0, 8, 0}) dib.push_back(b);  // one plane, 8 bits a pixel
    for (std::int64_t v : {1, 0, 0, 0, 2, 0}) put32(v);     // run-length coded, two colours
    for (std::int64_t v : {0x000000, 0xFFFFFF}) put32(v);
    dib.insert(dib.end(), {0, 1});  // the end of the bitmap at once
    return dib;
  };
  // `count` such bitmaps of `side` x `side` pixels, each into one pixel.
  const auto bitmaps = [&](int count, int side) {
    const Bytes dib = bitmap_dib(side);
    return [=](EmfWriter& w) {
      for (int i = 0; i < count; ++i)
        w.Add(81, {0, 0, 1, 1, i % 64, i / 64, 0, 0, side, side, 80, 48, 128, 2, 0, 0xCC0020, 1, 1},
              dib);
    };
  };
  const auto clip_cuts = [](int count) {
    return [=](EmfWriter& w) {
      std::mt19937 place(13);
      for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(place() % 1020), y = static_cast<int>(place() % 1020);
        w.Add(29, {x, y, x + 3, y + 3});
      }
      w.Add(43, {0, 0, 1024, 1024});
    };
  };
  // Two pattern brushes of 1024 x 1024 pixels for `squares` squares, selected in turn when
  // `turns`: a brush is recorded whole whenever the shapes' brush changes to it.
  const auto patterns = [&](int squares, bool turns) {
    const Bytes dib = bitmap_dib(1024);
    return [=](EmfWriter& w) {
      for (int brush = 1; brush <= 2; ++brush) w.Add(94, {brush, 0, 32, 48, 80, 2}, dib);
      for (int i = 0; i < squares; ++i) {
        if (turns || i == 0) w.Add(37, {1 + i % 2});
        w.Add(43, {i % 1000, 0, i % 1000 + 10, 10});
      }
    };
  };
  using Part = std::function<void(EmfWriter&)>;
  const auto picture = [](int side, std::initializer_list<Part> parts) {
    EmfWriter w(side, side);
    w.ReserveHandles(3);
    for (const Part& part : parts) part(w);
    return w.Finish();
  };
  // A clip of 1,000 rectangles set again for each of `count` squares: every other square is
  // drawn without it, so that the next must set it anew.
  const auto clip_settings = [](int count) {
    EmfWriter w(1024, 1024);
    std::vector<std::int64_t> region = {0, 5, 32, 1, 1000, 16000, 0, 0, 1024, 1024};
    for (int i = 0; i < 1000; ++i) {
      const int x = i % 40 * 25, y = i / 40 * 25;
      region.insert(region.end(), {x, y, x + 10, y + 10});
    }
    region[0] = static_cast<std::int64_t>(region.size() - 2) * 4;
    w.Add(75, region);
    for (int i = 0; i < count; ++i) {
      w.Add(33, {});
      w.Add(75, {0, 5});  // no clip
      w.Add(43, {0, 0, 10, 10});
      w.Add(34, {-1});
      w.Add(43, {500, 500, 510, 510});
    }
    return w.Finish();
  };
  const auto path_of_ellipses = [](int count) {
    EmfWriter w(1024, 1024);
    w.Add(59, {});
    for (int i = 0; i < count; ++i) w.Add(42, {i % 900, i % 700, i % 900 + 120, i % 700 + 120});
    w.Add(60, {});
    w.Add(63, {0, 0, 1023, 1023});
    return w.Finish();
  };
  struct Case {
    const char* what;
    Bytes bytes;
    std::string caps;
    std::uint64_t least_capped, most_capped;
  };
  const std::vector<Case> cases = {
      {"a solid pen along 10,000 points", polyline(0, 10000), "", 0, 0},
      {"a dashed pen along 10,000 points", polyline(1, 10000), "dashes", 1, 1},
      {"a solid pen along 20,000 points", polyline(0, 20000), "outlines", 1, 1},
      {"a polygon of 10,000 corners", polygon(10000), "", 0, 0},
      {"a polygon of 20,000 corners", polygon(20000), "outlines", 1, 1},
      {"a pen 3 pixels wide along 2,000 points", polyline_wide(3, 2000), "", 0, 0},
      {"a pen 3 pixels wide along 20,000 points", polyline_wide(3, 20000), "painted area", 1, 1},
      {"4 bitmaps of 4096 x 4096 pixels", picture(64, {bitmaps(4, 4096)}), "", 0, 0},
      {"100 bitmaps of 4096 x 4096 pixels", picture(64, {bitmaps(100, 4096)}), "bitmap pixels",
       96, 96},
      {"100 rectangles cut out of the clip", picture(1024, {clip_cuts(100)}), "", 0, 0},
      {"3,000 rectangles cut out of the clip", picture(1024, {clip_cuts(3000)}), "clip", 2000,
       3000},
      // Three quarters of the bitmap cap, then clip work: each within its own cap, the two
      // together past the cap on all costs.
      {"3 bitmaps of 4096 x 4096 pixels, then 3,000 clip cuts",
       picture(1024, {bitmaps(3, 4096), clip_cuts(3000)}), "all costs together", 2000, 3000},
      {"a clip of 1,000 rectangles set 20 times", clip_settings(20), "", 0, 0},
      {"a clip of 1,000 rectangles set 1,000 times", clip_settings(1000), "clip", 800, 1000},
      {"one pattern brush under 2,000 squares", picture(1024, {patterns(2000, false)}), "", 0,
       0},
      {"two pattern brushes in turn for 2,000 squares", picture(1024, {patterns(2000, true)}),
       "painted area", 3800, 4000},
      {"a path of 10,000 ellipses", path_of_ellipses(10000), "", 0, 0},
      // 13 path elements an ellipse: 15,384 fit in a path.
      {"a path of 20,000 ellipses", path_of_ellipses(20000), "shapes", 4616, 4616},
  };
  for (const Case& c : cases) {
    const auto reading = Read(c.bytes);
    ASSERT_TRUE(reading) << c.what;
    EXPECT_EQ(reading->summary.caps, c.caps) << c.what;
    EXPECT_GE(reading->summary.capped, c.least_capped) << c.what;
    EXPECT_LE(reading->summary.capped, c.most_capped) << c.what;
    EXPECT_EQ(reading->summary.damaged, 0u) << c.what;
  }
}

// Smoothing crowded edges costs minutes where plain edges cost a tenth of a second: a polygon
// whose outline passes the picture's smoothing allowance is filled with plain edges, pixels
// wholly in or out; a smaller one is smoothed.
TEST(MetafileReader, CrowdedOutlinesAreDrawnWithPlainEdges) {
  struct Case {
    int points;
    bool smooth;
  };
  for (const Case c : {Case{50, true}, Case{3000, false}}) {
    std::mt19937 random(11);
    std::vector<QPoint> corners;
    for (int i = 0; i < c.points; ++i)
      corners.emplace_back(static_cast<int>(random() % 1024), static_cast<int>(random() % 1024));
    platform::image::EmfWriter w(1024, 1024);
    w.Add(37, {0x80000008});  // no pen
    w.Add(37, {0x80000004});  // black brush
    w.Add(86, {0, 0, 1023, 1023, c.points}, Points16(corners));
    const QImage picture = Render(w.Finish());
    ASSERT_FALSE(picture.isNull()) << c.points;
    int between = 0, black = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const int level = BelowWhite(picture.pixel(x, y));
        between += level > 0 && level < 255;
        black += level == 255;
      }
    EXPECT_GT(black, 100000) << c.points;
    EXPECT_EQ(between > 0, c.smooth) << c.points << " corners: " << between << " pixels in part";
  }
}

TEST(MetafileReader, BadFilesRaiseTheBadFormatMessage) {
  ScratchFolder folder;
  const std::string path = folder.File("cut.emf");
  const Bytes good = metafile_fixtures::RecordFamiliesEmf();
  Save(path, Bytes(good.begin(), good.begin() + 60));
  TGIS_Metafile metafile;
  metafile.Metafile()->SetMMSize(100, 100);
  EXPECT_THROW(metafile.LoadFromFile(path), EGIS_Exception);
  EXPECT_EQ(metafile.Metafile()->MMWidth(), 100) << "a refused file leaves the picture";
  TGIS_Bitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromFile(path), EGIS_Exception);
  Save(path, good);
  metafile.LoadFromFile(path);
  EXPECT_EQ(metafile.Path(), path);
  EXPECT_EQ(GisMetafileWidthPx(metafile), 160);
}

// Mutated copies, from a fresh seed each run; CORVAXA_METAFILE_MUTATIONS asks for a longer run.
TEST(MetafileReader, MutatedCopiesReadOrRefuseWithoutCrashing) {
  const char* asked = std::getenv("CORVAXA_METAFILE_MUTATIONS");
  const int copies = asked ? std::max(1, std::atoi(asked)) : 300;
  const std::vector<Bytes> seeds = {metafile_fixtures::RecordFamiliesEmf(),
                                    metafile_fixtures::RecordFamiliesWmf()};
  std::mt19937 random(SweepSeed());
  int read = 0;
  for (int i = 0; i < copies; ++i) {
    Bytes bytes = seeds[static_cast<std::size_t>(i) % seeds.size()];
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int f = 0; f < flips; ++f) {
      const std::size_t at = random() % bytes.size();
      // Mostly small numbers and extremes, which reach sizes, counts and coordinates.
      static constexpr std::uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x10, 0x40};
      bytes[at] = (random() & 1) ? kValues[random() % std::size(kValues)]
                                 : static_cast<std::uint8_t>(random());
    }
    if (const auto reading = Read(bytes)) {
      ++read;
      reading->picture->Rendered(Qt::white);
    }
  }
  std::cout << "[ mutations ] " << read << " of " << copies << " copies read\n";
  EXPECT_GT(read, 0);
}

TEST(MetafileWriter, RoundTripKeepsThePicture) {
  for (const Bytes& file :
       {metafile_fixtures::RecordFamiliesEmf(), metafile_fixtures::RecordFamiliesWmf()})
    for (const auto write :
         {&platform::image::EmfFromRecording, &platform::image::WmfFromRecording}) {
      const auto first = Read(file);
      ASSERT_TRUE(first);
      const Bytes written = write(*first->picture);
      const auto second = Read(written);
      ASSERT_TRUE(second);
      EXPECT_EQ(second->summary.enhanced, write == &platform::image::EmfFromRecording);
      EXPECT_EQ(second->picture->Width(), first->picture->Width());
      EXPECT_EQ(second->picture->Height(), first->picture->Height());
      EXPECT_EQ(second->summary.skipped, 0u);
      const QImage a = first->picture->Rendered(Qt::white).convertToFormat(QImage::Format_RGB32);
      const QImage b = second->picture->Rendered(Qt::white).convertToFormat(QImage::Format_RGB32);
      const Agreement agreement = Compare(b, a);
      EXPECT_GT(agreement.inked, agreement.sampled / 10);
      EXPECT_GE(agreement.Share(), kGoal);
    }
}

// The written EMF stretches its pictures in halftone, as the recording canvas does: the mode is
// set before the first picture record.
TEST(MetafileWriter, EmfStretchesPicturesInHalftone) {
  const auto first = Read(metafile_fixtures::RecordFamiliesEmf());
  ASSERT_TRUE(first);
  const Bytes emf = platform::image::EmfFromRecording(*first->picture);
  const auto word = [&](std::size_t _at) {
    return static_cast<std::uint32_t>(emf[_at] | emf[_at + 1] << 8 | emf[_at + 2] << 16 |
                                      static_cast<std::uint32_t>(emf[_at + 3]) << 24);
  };
  std::optional<std::uint32_t> mode;
  bool pictureBeforeMode = false;
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    const std::uint32_t type = word(at);
    const std::uint32_t size = word(at + 4);
    ASSERT_GE(size, 8u);
    if (type == 21 && !mode) mode = word(at + 8);         // EMR_SETSTRETCHBLTMODE
    if ((type == 81 || type == 114) && !mode) pictureBeforeMode = true;  // STRETCHDIBITS, ALPHABLEND
    at += size;
  }
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(*mode, 4u);  // HALFTONE
  EXPECT_FALSE(pictureBeforeMode);
}

// A picture with transparent pixels keeps them in a WMF, which has no alpha: what lies under
// them shows through, read back by our reader.
TEST(MetafileWriter, WmfPicturesKeepTheirTransparentPixels) {
  platform::gdi::RecordedPicture picture;
  picture.SetMMSize(platform::gdi::RecordedPicture::HundredthsMmOf(40),
                    platform::gdi::RecordedPicture::HundredthsMmOf(20));
  QImage half(4, 2, QImage::Format_ARGB32);
  half.fill(Qt::transparent);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) half.setPixel(x, y, qRgb(255, 0, 0));
  {
    QPainter painter(picture.Picture().get());
    painter.fillRect(QRect(0, 0, 40, 20), QColor(0, 0, 255));
    painter.drawImage(QRect(0, 0, 40, 20), half);
  }
  const auto reading = Read(platform::image::WmfFromRecording(picture));
  ASSERT_TRUE(reading);
  const QImage back = reading->picture->Rendered(Qt::white);
  EXPECT_EQ(back.pixel(5, 10), qRgb(255, 0, 0));
  EXPECT_EQ(back.pixel(35, 10), qRgb(0, 0, 255));
}

// Shapes drawn through a clip that is no rectangle keep to it in a WMF: a region of pixels with
// a hole, an island and a staircase edge (as the devices clip a polygon's fill to its rings),
// and a path cutting an area, a wide line, a picture and text. Read back by our reader and by
// Inkscape, the WMF draws as the EMF of the same recording.
TEST(MetafileWriter, WmfShapesKeepToClipsThatAreNoRectangles) {
  platform::gdi::RecordedPicture picture;
  picture.SetMMSize(platform::gdi::RecordedPicture::HundredthsMmOf(240),
                    platform::gdi::RecordedPicture::HundredthsMmOf(120));
  QImage photo(30, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) photo.setPixel(x, y, qRgb(8 * x, 200, 8 * y));
  {
    QPainter painter(picture.Picture().get());
    QRegion ring = QRegion(10, 10, 80, 100).subtracted(QRegion(30, 30, 40, 50));
    ring += QRegion(40, 45, 20, 20);
    ring += QRegion(95, 10, 40, 60, QRegion::Ellipse);
    painter.setClipRegion(ring);
    painter.fillRect(QRect(0, 0, 140, 120), QColor(40, 90, 160));
    painter.setPen(QPen(QColor(200, 30, 30), 6));
    painter.drawLine(0, 95, 140, 95);
    QPainterPath oval;
    oval.addEllipse(QRectF(150.5, 10.25, 80, 100));
    painter.setClipPath(oval);
    painter.fillRect(QRect(140, 0, 100, 60), QColor(30, 150, 60));
    painter.drawImage(QRect(150, 60, 45, 45), photo);
    painter.setPen(QPen(Qt::black, 5));
    painter.drawLine(140, 40, 240, 110);
    painter.setFont(QFont("DejaVu Sans", 20, QFont::Bold));
    painter.drawText(QPointF(195, 100), "Wg");
  }
  ScratchFolder folder;
  Save(folder.File("clipped.wmf"), platform::image::WmfFromRecording(picture));
  const QImage expected = Render(platform::image::EmfFromRecording(picture));
  const QImage ours = Render(Load(folder.File("clipped.wmf")));
  ASSERT_FALSE(ours.isNull());
  // The hole, the island within it, and the line beside the staircase edge.
  EXPECT_EQ(ours.pixel(35, 35), qRgb(255, 255, 255));
  EXPECT_EQ(ours.pixel(50, 55), qRgb(40, 90, 160));
  EXPECT_EQ(ours.pixel(92, 95), qRgb(255, 255, 255));
  std::vector<std::pair<std::string, QImage>> readings = {{"ours", ours}};
  if (HaveInkscape()) {
    const std::vector<QImage> theirs = InkscapeRenderings(folder, {"clipped.wmf"});
    ASSERT_EQ(theirs.size(), 1u) << "inkscape did not open the WMF";
    readings.push_back({"inkscape", theirs[0]});
  } else {
    std::cout << "[ skipped ] inkscape is not installed: our reader only\n";
  }
  for (const auto& [reader, image] : readings) {
    const Agreement a = Compare(image, expected);
    std::cout << "[ oracle ] clipped.wmf by " << reader << ": " << a << "\n";
    EXPECT_TRUE(a.Agrees()) << reader << ": " << a;
  }
}

// A loaded metafile drawn by both back ends, stretched and as a symbol, and its bitmap from a
// stream: the pixels of the picture's own rendering.
TEST(MetafileDrawing, LoadedMetafilesDrawOnBothDevicesAndAsBitmapsFromStreams) {
  ScratchFolder folder;
  const std::string path = folder.File("families.emf");
  Save(path, metafile_fixtures::RecordFamiliesEmf());
  TGIS_Metafile metafile;
  metafile.LoadFromFile(path);
  const QImage expected =
      metafile.Metafile()->Rendered(Qt::white).convertToFormat(QImage::Format_RGB32);
  const auto drawn_by = [&](auto make_device, bool as_symbol) {
    TBitmap bitmap(200, 200);
    bitmap.Pixels()->fill(Qt::white);
    {
      auto device = make_device(&bitmap);
      device->AssignCanvas();  // a device on a bitmap draws into it either way
      const TRect rect{20, 30, 180, 150};
      if (as_symbol)
        device->DrawSymbol(rect, metafile.Metafile(), false, 0, 0, 0);
      else
        device->StretchDraw(rect, metafile.Metafile());
      device->ReleaseCanvas(true);
    }
    return bitmap.Pixels()->copy(20, 30, 160, 120).convertToFormat(QImage::Format_RGB32);
  };
  const auto gdi32 = [](TBitmap* b) { return std::make_unique<TGIS_GDI32>(b); };
  const auto gdiplus = [](TBitmap* b) { return std::make_unique<TGIS_GDIPlus>(b); };
  for (bool as_symbol : {false, true}) {
    EXPECT_GE(Compare(drawn_by(gdi32, as_symbol), expected).Share(), kGoal) << as_symbol;
    EXPECT_GE(Compare(drawn_by(gdiplus, as_symbol), expected).Share(), kGoal) << as_symbol;
  }

  const Bytes wmf = metafile_fixtures::RecordFamiliesWmf();
  TGIS_Bitmap bitmap;
  bitmap.LoadFromStream(wmf);
  ASSERT_EQ(bitmap.Width(), 160);
  const QImage from_stream = bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
  EXPECT_GE(Compare(from_stream, Render(wmf)).Share(), kGoal);
}

// An old-style handle made from a 16-bit metafile in memory gives a GDI+ metafile placed by the
// header handed beside it.
TEST(MetafileDrawing, GdiPlusMetafileFromAnOldStyleHandle) {
  const Bytes file = metafile_fixtures::RecordFamiliesWmf();
  const auto handle = platform::image::SetMetaFileBits(Bytes(file.begin() + 22, file.end()));
  TGIS_GdipWmfPlaceableFileHeader header;
  header.BoundingBox = {0, 0, 2400, 1800};
  header.Inch = 1440;
  TGIS_GdipMetafile metafile(handle, header, true);
  EXPECT_EQ(metafile.lastResult, TGIS_GdipStatus::Ok);
  EXPECT_EQ(metafile.Width(), 160u);
  EXPECT_EQ(metafile.Height(), 120u);
  EXPECT_NE(metafile.Recording(), nullptr);
  EXPECT_EQ(platform::image::MetaFileBits(handle), nullptr) << "deleted as asked";
  TGIS_GdipMetafile none(handle, header, false);
  EXPECT_EQ(none.lastResult, TGIS_GdipStatus::InvalidParameter);
}

// Pictures compiled into the program as Qt resources load as bitmaps and metafiles, by name or
// by number.
TEST(MetafileDrawing, BitmapsAndMetafilesLoadFromProgramResources) {
  const char* rcc = "/usr/lib/qt6/libexec/rcc";
  ASSERT_TRUE(std::filesystem::exists(rcc)) << "Qt's resource compiler comes with qt6-base-dev";
  ScratchFolder folder;
  Save(folder.File("families.wmf"), metafile_fixtures::RecordFamiliesWmf());
  std::ofstream(folder.File("pictures.qrc"))
      << "<RCC><qresource prefix=\"/symbols\"><file>families.wmf</file></qresource>"
         "<qresource prefix=\"/\"><file alias=\"#101\">families.wmf</file></qresource></RCC>";
  const std::string command =
      "cd '" + folder.Path() + "' && " + rcc + " --binary pictures.qrc -o pictures.rcc";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(QResource::registerResource(QString::fromStdString(folder.File("pictures.rcc"))));
  TGIS_Bitmap bitmap;
  bitmap.LoadFromResourceName("symbols/families.wmf");
  EXPECT_EQ(bitmap.Width(), 160);
  EXPECT_TRUE(bitmap.Path().empty());
  TGIS_Metafile metafile;
  metafile.LoadFromResourceName(":/symbols/families.wmf");
  EXPECT_EQ(GisMetafileHeightPx(metafile), 120);
  EXPECT_THROW(bitmap.LoadFromResourceName("symbols/missing.wmf"), EGIS_Exception);
  // A numbered resource is the one named "#" and its number.
  TGIS_Bitmap numbered;
  numbered.LoadFromResourceID(101);
  EXPECT_EQ(numbered.Width(), 160);
  EXPECT_EQ(numbered.Height(), 120);
  EXPECT_THROW(numbered.LoadFromResourceID(102), EGIS_Exception);
  EXPECT_EQ(numbered.Width(), 160);
  QResource::unregisterResource(QString::fromStdString(folder.File("pictures.rcc")));
}

}  // namespace
