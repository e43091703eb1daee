// Hatched areas drawn by either device into a recording keep their hatch when the recording is
// saved as EMF or WMF: the same lines, slanting the same way, read back by our reader and by
// Inkscape.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gis_metafile.h"
#include "platform/gdi/recorded_picture.h"
#include "tests/foundation/scratch_folder.h"

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr TColor kRed = 0x0000FF;

struct Hatch {
  TBrushStyle style;
  const char* name;
  // How the lines run: a hatch of one direction keeps this sum of x and y fixed modulo its
  // 8-pixel period on each of its pixels; 0 for the crosses.
  int dx, dy;
};
// Forward diagonals fall to the right ("\"): x - y is fixed along them; backward ones rise.
const Hatch kHatches[] = {{bsHorizontal, "horizontal", 0, 1}, {bsVertical, "vertical", 1, 0},
                         {bsFDiagonal, "forward", 1, -1},    {bsBDiagonal, "backward", 1, 1},
                         {bsCross, "cross", 0, 0},           {bsDiagCross, "diagonal cross", 0, 0}};

// A recording of a square hatched in red, drawn by the device `Device` with no outline.
template <class Device>
std::unique_ptr<TGIS_Metafile> Hatched(TBrushStyle _style) {
  auto metafile = std::make_unique<TGIS_Metafile>();
  metafile->SetWidth(kWidth);
  metafile->SetHeight(kHeight);
  metafile->CreateCanvas(nullptr);
  {
    Device device(metafile.get());
    const bool assigned = device.AssignCanvas();
    device.SetLinePen(kRed, psClear, nullptr, bsSolid, 0);
    device.SetFillBrush(kRed, nullptr, _style);
    device.Polygon(std::vector<TPoint>{{10, 10}, {70, 10}, {70, 50}, {10, 50}});
    device.ReleaseCanvas(assigned);
  }
  metafile->PostCanvas();
  return metafile;
}

// A pixel of the red hatch: fully in our pictures; Inkscape draws its lines thinner, only tinting
// some pixels.
bool Inked(QRgb _p) { return qRed(_p) > 128 && qGreen(_p) < 128 && qBlue(_p) < 128; }
bool Tinted(QRgb _p) { return qRed(_p) > 200 && qGreen(_p) < 240 && qRed(_p) - qGreen(_p) > 15; }

// The pixels of the hatch inside the square, away from its edges.
std::vector<QPoint> Ink(const QImage& _image, bool (*_of)(QRgb) = Inked) {
  std::vector<QPoint> ink;
  for (int y = 14; y < 46; ++y)
    for (int x = 14; x < 66; ++x)
      if (_of(_image.pixel(x, y))) ink.push_back({x, y});
  return ink;
}

// Whether our ink lies in lines of the hatch's direction, 8 pixels apart.
bool RunsAs(const std::vector<QPoint>& _ink, const Hatch& _hatch) {
  if (_hatch.dx == 0 && _hatch.dy == 0) return !_ink.empty();
  std::set<int> phases;
  for (const QPoint& p : _ink) phases.insert(((_hatch.dx * p.x() + _hatch.dy * p.y()) % 8 + 8) % 8);
  return phases.size() == 1;
}

// Whether ink of any spacing and thickness runs in the hatch's direction rather than across it:
// far more of its pixels continue along that direction than along its mirror image.
bool SlantsAs(const std::vector<QPoint>& _ink, const Hatch& _hatch) {
  if (_hatch.dx == 0 && _hatch.dy == 0) return !_ink.empty();
  const std::set<std::pair<int, int>> at = [&] {
    std::set<std::pair<int, int>> points;
    for (const QPoint& p : _ink) points.insert({p.x(), p.y()});
    return points;
  }();
  // Along a line the sum dx * x + dy * y stays fixed: the step (dy, -dx) keeps it.
  const int ax = _hatch.dy, ay = -_hatch.dx;
  int along = 0, mirrored = 0;
  for (const auto& [x, y] : at) {
    along += at.count({x + ax, y + ay});
    mirrored += ax != 0 && ay != 0 ? at.count({x + ax, y - ay}) : at.count({x + ay, y + ax});
  }
  return along > 2 * mirrored;
}

template <class Device>
void SavedHatchesKeepTheirLines(const char* _device) {
  ScratchFolder folder;
  std::vector<std::string> written;
  std::vector<std::vector<QPoint>> live;
  for (const Hatch& hatch : kHatches) {
    SCOPED_TRACE(std::string(_device) + ", " + hatch.name);
    const auto metafile = Hatched<Device>(hatch.style);
    live.push_back(Ink(metafile->Metafile()->Rendered(Qt::white)));
    ASSERT_GT(live.back().size(), 100u);
    EXPECT_TRUE(RunsAs(live.back(), hatch));
    for (const std::string kind : {"emf", "wmf"}) {
      const std::string name = std::string(_device) + "_" + std::to_string(hatch.style) + "." + kind;
      metafile->SaveToFile(folder.File(name));
      written.push_back(name);
      TGIS_Metafile again;
      again.LoadFromFile(folder.File(name));
      // Read back by our reader: the same lines, as many pixels (the antialiased device's
      // hatch may start a pixel away from the file's brush origin).
      const std::vector<QPoint> back = Ink(again.Metafile()->Rendered(Qt::white));
      EXPECT_NEAR(1.0 * back.size(), 1.0 * live.back().size(), live.back().size() / 10.0) << name;
      EXPECT_TRUE(RunsAs(back, hatch)) << name;
    }
  }
  if (std::system("command -v inkscape > /dev/null 2>&1") != 0) {
    std::cout << "[ skipped ] inkscape is not installed: our reader only\n";
    return;
  }
  std::string command = "cd '" + folder.Path() +
                        "' && inkscape --export-type=png --export-background=white "
                        "--export-background-opacity=1";
  for (const std::string& f : written) command += " '" + f + "'";
  ASSERT_EQ(std::system((command + " > /dev/null 2>&1").c_str()), 0);
  for (std::size_t i = 0; i < written.size(); ++i) {
    const Hatch& hatch = kHatches[i / 2];
    const QImage theirs(QString::fromStdString(
        folder.File(std::filesystem::path(written[i]).stem().string() + ".png")));
    ASSERT_FALSE(theirs.isNull()) << written[i];
    const std::vector<QPoint> ink = Ink(theirs.convertToFormat(QImage::Format_RGB32), Tinted);
    const std::size_t drawn = live[i / 2].size();
    std::cout << "[ oracle ] " << written[i] << " (" << hatch.name << ") in inkscape: "
              << ink.size() << " hatch pixels, ours " << drawn << "\n";
    // Inkscape draws the hatch in thinner lines 6 pixels apart, of the same direction.
    EXPECT_GT(ink.size(), drawn / 2) << written[i];
    EXPECT_TRUE(SlantsAs(ink, hatch)) << written[i] << " (" << hatch.name << ")";
  }
}

TEST(MetafileHatches, SavedFromTheAntialiasedDeviceKeepTheirLines) {
  SavedHatchesKeepTheirLines<TGIS_GDIPlus>("gdiplus");
}

TEST(MetafileHatches, SavedFromTheAliasedDeviceKeepTheirLines) {
  SavedHatchesKeepTheirLines<TGIS_GDI32>("gdi32");
}

}  // namespace
