// Picture symbols made from metafiles: a symbol library's .emf and .wmf pictures load through
// the picture symbol, from a file and from a stream named by its extension, at the metafile's
// own size, ink the device where the symbol is placed, and draw like Inkscape draws them: sharp
// when enlarged, with the ground showing where the picture draws nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "styling/symbol_list.h"
#include "styling/symbol_picture.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/styling/symbol_test_viewer.h"

namespace {

std::string Corpus(const std::string& _name) {
  return std::string(CORVAXA_SOURCE_DIR) + "/tests/fuzz/corpus/metafile/" + _name;
}

std::string FileBytes(const std::string& _path) {
  std::ifstream file(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A map pin with no background: everything around the drop is left to the ground.
constexpr const char* kPinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="40" viewBox="0 0 32 40">
<path d="M 16 39 C 12 30, 3 24, 3 15 A 13 13 0 0 1 29 15 C 29 24, 20 30, 16 39 Z" fill="#d02020" stroke="#401010" stroke-width="2" stroke-linejoin="round"/>
<circle cx="16" cy="15" r="6" fill="#ffffff"/>
</svg>)";

constexpr int kEnlarged = 8;
const QColor kGround(0x30, 0x90, 0x80);
// A pixel this far from the ground in some channel is ink; this far, a trace of ink (an
// antialiased edge). Colours away from edges may differ by kLevels, and kGoal of them must.
constexpr int kInk = 64;
constexpr int kTrace = 16;
constexpr int kLevels = 12;
constexpr double kGoal = 0.97;

int FromGround(QRgb _p) {
  return std::max({std::abs(qRed(_p) - kGround.red()), std::abs(qGreen(_p) - kGround.green()),
                   std::abs(qBlue(_p) - kGround.blue())});
}

bool Near(QRgb _a, QRgb _b) {
  return std::abs(qRed(_a) - qRed(_b)) <= kLevels && std::abs(qGreen(_a) - qGreen(_b)) <= kLevels &&
         std::abs(qBlue(_a) - qBlue(_b)) <= kLevels;
}

bool TraceNear(const QImage& _image, int _x, int _y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p(_x + dx, _y + dy);
      if (_image.rect().contains(p) && FromGround(_image.pixel(p)) > kTrace) return true;
    }
  return false;
}

bool NearEdge(const QImage& _image, int _x, int _y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p(_x + dx, _y + dy);
      if (!_image.rect().contains(p) || !Near(_image.pixel(p), _image.pixel(_x, _y))) return true;
    }
  return false;
}

// How our picture and Inkscape's differ: ink of either with no trace of ink within a pixel in
// the other, and the share of pixels away from edges whose colours agree.
struct Agreement {
  int missing = 0;
  int extra = 0;
  int sampled = 0;
  int agreeing = 0;
  double Share() const { return sampled ? 1.0 * agreeing / sampled : 0; }
};

std::ostream& operator<<(std::ostream& _out, const Agreement& _a) {
  return _out << _a.missing << " inked pixels of Inkscape's none near in ours, " << _a.extra
              << " of ours none near in Inkscape's, " << _a.agreeing << " of " << _a.sampled
              << " pixels away from edges agree (" << _a.Share() * 100 << " %)";
}

Agreement Compare(const QImage& _ours, const QImage& _theirs) {
  Agreement a;
  for (int y = 0; y < _ours.height(); ++y)
    for (int x = 0; x < _ours.width(); ++x) {
      if (FromGround(_theirs.pixel(x, y)) > kInk && !TraceNear(_ours, x, y)) ++a.missing;
      if (FromGround(_ours.pixel(x, y)) > kInk && !TraceNear(_theirs, x, y)) ++a.extra;
      if (NearEdge(_ours, x, y) || NearEdge(_theirs, x, y)) continue;
      ++a.sampled;
      if (Near(_ours.pixel(x, y), _theirs.pixel(x, y))) ++a.agreeing;
    }
  return a;
}

// The symbol drawn eight times its size at the middle of a bitmap of the ground colour; `_rect`
// receives where it went.
template <typename Device>
QImage DrawnOnGround(TGIS_SymbolPicture& _symbol, QRect& _rect) {
  const int width = _symbol.Picture()->Width() * kEnlarged + 40;
  const int height = _symbol.Picture()->Height() * kEnlarged + 40;
  TBitmap bitmap(width, height);
  bitmap.Pixels()->fill(kGround);
  {
    Device device(&bitmap);
    device.AssignCanvas();
    styling_test::SymbolTestViewer viewer(&device);
    _symbol.Prepare(viewer, -_symbol.Picture()->Height() * kEnlarged, 0, 0, 0, 0,
                    gisLabelPositionMiddleCenter, true);
    _symbol.Draw(width / 2, height / 2);
    _rect = QRect(width / 2 - _symbol.Width() / 2, height / 2 - _symbol.Height() / 2,
                  _symbol.Width(), _symbol.Height());
    _symbol.Unprepare();
    device.ReleaseCanvas(true);
  }
  return bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
}

// Inkscape's rendering, made at the same scale, laid over the ground from the corner of the
// rectangle the symbol took.
QImage InkscapeOnGround(const QImage& _rendering, const QSize& _size, const QPoint& _corner) {
  QImage image(_size, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter(&image).drawImage(_corner, _rendering);
  return image;
}

}  // namespace

TEST(SymbolMetafile, MetafilePicturesLoadAtTheirSizeAndDrawWhereThePlacementSays) {
  for (const char* name : {"record_families.emf", "record_families.wmf"}) {
    for (const bool fromStream : {false, true}) {
      SCOPED_TRACE(std::string(name) + (fromStream ? " from a stream" : " from the file"));
      const std::string path = Corpus(name);
      const std::string bytes = FileBytes(path);
      ASSERT_FALSE(bytes.empty());
      GisSymbolList().Clear();
      const auto symbol = fromStream ? GisSymbolList().Prepare("memory_" + std::string(name),
                                                               styling_test::Bytes(bytes))
                                     : GisSymbolList().Prepare(path);
      auto* picture = dynamic_cast<TGIS_SymbolPicture*>(symbol.get());
      ASSERT_NE(picture, nullptr);
      ASSERT_NE(picture->Picture(), nullptr);
      // 160 x 120 pixels at 96 dots per inch: the size of the metafile's frame.
      EXPECT_EQ(picture->Picture()->Width(), 160);
      EXPECT_EQ(picture->Picture()->Height(), 120);

      TBitmap bitmap(300, 200);
      bitmap.Pixels()->fill(Qt::white);
      TGIS_GDI32 device(&bitmap);
      styling_test::SymbolTestViewer viewer(&device);
      picture->Prepare(viewer, -60, 0, 0, 0, 0, gisLabelPositionMiddleCenter, true);
      EXPECT_EQ(picture->Width(), 80);
      EXPECT_EQ(picture->Height(), 60);
      picture->Draw(150, 100);
      picture->Unprepare();
      // Half size about (150, 100): ink inside 110..190 x 70..130 only, and plenty of it.
      int inside = 0;
      int outside = 0;
      const QImage& pixels = *bitmap.Pixels();
      for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
          if ((pixels.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
          ++(x >= 110 && x < 190 && y >= 70 && y < 130 ? inside : outside);
        }
      EXPECT_GT(inside, 80 * 60 / 10);
      EXPECT_EQ(outside, 0);
    }
  }
  GisSymbolList().Clear();
}

// Inkscape exports a pin to EMF and WMF and renders each at eight times its size; the symbol
// drawn at that size on a coloured ground by either device must match, with no box round it.
TEST(SymbolMetafile, EnlargedSymbolsAgreeWithInkscapeOnAColouredGround) {
  if (std::system("command -v inkscape > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "inkscape is not installed";
  ScratchFolder folder;
  std::ofstream(folder.File("pin.svg")) << kPinSvg;
  const std::string in = "cd '" + folder.Path() + "' && ";
  ASSERT_EQ(std::system((in +
                         "inkscape pin.svg --export-type=emf,wmf > /dev/null 2>&1 && "
                         "mv pin.wmf pin_wmf.wmf && inkscape --export-type=png --export-dpi=" +
                         std::to_string(96 * kEnlarged) + " pin.emf pin_wmf.wmf > /dev/null 2>&1")
                            .c_str()),
            0);
  for (const char* name : {"pin.emf", "pin_wmf.wmf"}) {
    const QImage rendering(
        QString::fromStdString(folder.File(std::filesystem::path(name).stem().string() + ".png")));
    ASSERT_FALSE(rendering.isNull()) << name;
    GisSymbolList().Clear();
    const auto symbol = GisSymbolList().Prepare(folder.File(name));
    auto* picture = dynamic_cast<TGIS_SymbolPicture*>(symbol.get());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Picture(), nullptr);
    for (const bool smooth : {false, true}) {
      SCOPED_TRACE(std::string(name) + (smooth ? " on the antialiased device" : " on GDI"));
      QRect rect;
      const QImage ours = smooth ? DrawnOnGround<TGIS_GDIPlus>(*picture, rect)
                                 : DrawnOnGround<TGIS_GDI32>(*picture, rect);
      // The symbol's size is its frame in whole pixels: under a pixel off Inkscape's page at
      // the picture's own size.
      EXPECT_LE(std::abs(rect.width() - rendering.width()), kEnlarged) << name;
      EXPECT_LE(std::abs(rect.height() - rendering.height()), kEnlarged) << name;
      for (const QPoint corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft()})
        EXPECT_EQ(QColor(ours.pixel(corner)), kGround) << corner.x() << ", " << corner.y();
      const Agreement a = Compare(ours, InkscapeOnGround(rendering, ours.size(), rect.topLeft()));
      std::cout << "[ oracle ] " << name << (smooth ? " antialiased: " : " GDI: ") << a << "\n";
      EXPECT_EQ(a.missing, 0) << a;
      EXPECT_EQ(a.extra, 0) << a;
      EXPECT_GE(a.Share(), kGoal) << a;
    }
  }
  GisSymbolList().Clear();
}
