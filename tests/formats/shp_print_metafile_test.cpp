// A chart of the counties of North Carolina printed into a metafile and saved as WMF: its
// polygons fill through the device's clip regions, which the WMF must keep. Read back by our
// reader and by Inkscape, it draws as the EMF of the same print.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "drawing/gis_metafile.h"
#include "formats/vector/vector_layers.h"
#include "platform/metafile/install_metafile_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/shared_testdata.h"
#include "tests/viewer/test_layer.h"
#include "viewer/layers/layer_registry.h"

namespace {

// Pixels of `expected` away from its edges (its 3 x 3 neighbourhood of one colour), and how many
// of them `actual` draws within 8 levels a channel.
struct Agreement {
  int sampled = 0;
  int agreeing = 0;
};

Agreement Compare(const QImage& actual, const QImage& expected) {
  Agreement a;
  for (int y = 1; y + 1 < expected.height(); ++y)
    for (int x = 1; x + 1 < expected.width(); ++x) {
      const QRgb centre = expected.pixel(x, y);
      bool edge = false;
      for (int d = 0; d < 9 && !edge; ++d)
        edge = expected.pixel(x + d % 3 - 1, y + d / 3 - 1) != centre;
      if (edge) continue;
      ++a.sampled;
      const QRgb got = actual.pixel(x, y);
      if (std::abs(qRed(got) - qRed(centre)) <= 8 && std::abs(qGreen(got) - qGreen(centre)) <= 8 &&
          std::abs(qBlue(got) - qBlue(centre)) <= 8)
        ++a.agreeing;
    }
  return a;
}

QImage Read(const std::string& path) {
  TGIS_Metafile metafile;
  metafile.LoadFromFile(path);
  return metafile.Metafile()->Rendered(Qt::white).convertToFormat(QImage::Format_RGB32);
}

TEST(ShapefilePrint, CountiesPrintedAsWmfDrawAsTheirEmf) {
  const std::filesystem::path samples = SharedTestDataFolder("gis/shp");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/gis/shp");
  platform::image::InstallMetafileCodec();
  formats::RegisterVectorLayers();
  TestViewer viewer(800, 300);
  viewer.Add(GisCreateLayerOrRaise("nc", (samples / "nc.shp").string()));
  viewer.FullExtent();
  TGIS_Metafile print;
  viewer.PrintWmf(&print);
  ScratchFolder folder;
  print.SaveToFile(folder.File("nc.emf"));
  print.SaveToFile(folder.File("nc.wmf"));
  const QImage expected = Read(folder.File("nc.emf"));
  ASSERT_EQ(expected.size(), QSize(800, 300));
  std::vector<std::pair<std::string, QImage>> readings = {{"ours", Read(folder.File("nc.wmf"))}};
  const QString inkscape = QStandardPaths::findExecutable("inkscape");
  if (!inkscape.isEmpty()) {
    QProcess run;
    run.start(inkscape,
              {"--export-type=png", "--export-background=white", "--export-background-opacity=1",
               QString::fromStdString(folder.File("nc.wmf"))});
    ASSERT_TRUE(run.waitForFinished(120000)) << "inkscape did not finish";
    ASSERT_EQ(run.exitCode(), 0) << "inkscape refused our WMF";
    const QImage theirs(QString::fromStdString(folder.File("nc.png")));
    ASSERT_EQ(theirs.size(), expected.size()) << "inkscape drew no picture of our WMF";
    readings.push_back({"inkscape", theirs.convertToFormat(QImage::Format_RGB32)});
  } else {
    std::cout << "[ skipped ] inkscape is not installed: our reader only\n";
  }
  for (const auto& [reader, image] : readings) {
    const Agreement a = Compare(image, expected);
    std::cout << "[ oracle ] nc.wmf by " << reader << ": " << a.agreeing << " of " << a.sampled
              << " pixels away from edges agree with the EMF\n";
    // A fill to a region's bounds instead of the region misdraws some 4,000 of them.
    EXPECT_GE(a.agreeing, a.sampled - a.sampled / 1000) << reader;
  }
}

}  // namespace
