// Printing the map: a PDF page read back with poppler's tools, the empty print, pictures sized
// from the extent, and which drawing keeps the extent it drew.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <iostream>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gis_metafile.h"
#include "foundation/exception.h"
#include "platform/print/printer.h"
#include "tests/viewer/painting_layer.h"
#include "viewer/paint_exception.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00;

bool HaveTool(const char* _name) { return !QStandardPaths::findExecutable(_name).isEmpty(); }

// What the tool writes to standard output.
std::string RunTool(const QString& _program, const QStringList& _arguments) {
  QProcess process;
  process.start(_program, _arguments);
  process.waitForFinished(60000);
  return process.readAllStandardOutput().toStdString();
}

bool Dark(QRgb _rgb) { return qRed(_rgb) < 128 && qGreen(_rgb) < 128 && qBlue(_rgb) < 128; }

// The columns of the dark pixels within rows [_top, _bottom), or (-1, -1) when none.
std::pair<int, int> DarkColumns(const QImage& _image, int _top, int _bottom) {
  std::pair<int, int> span{-1, -1};
  for (int y = _top; y < _bottom; ++y) {
    for (int x = 0; x < _image.width(); ++x) {
      if (!Dark(_image.pixel(x, y))) continue;
      if (span.first < 0 || x < span.first) span.first = x;
      span.second = std::max(span.second, x);
    }
  }
  return span;
}

TEST(ViewerPrint, PdfPageHasTheTitleCentredTheMapAndTheFooter) {
  if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
  QTemporaryDir dir;
  const QString pdf = dir.filePath("map.pdf");
  TestViewer viewer(400, 300);
  viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen));
  viewer.FullExtent();
  viewer.SetPrintTitle("Harbour");
  viewer.SetPrintFooter("Footer line");
  const auto printer = TGIS_Printer::ToPdf(pdf.toStdString(), 100, 80, 72);
  viewer.Print(printer.get());
  EXPECT_EQ(printer->PageNumber(), 9999);
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);
  EXPECT_EQ(viewer.GDIType(), gisGDI32);

  const std::string info = RunTool("pdfinfo", {pdf});
  // 100 x 80 mm in whole points, as PDF pages of a custom size are kept.
  const auto says = [&](const char* _pattern) {
    return QRegularExpression(_pattern).match(QString::fromStdString(info)).hasMatch();
  };
  EXPECT_TRUE(says("Pages: +1\n")) << info;
  EXPECT_TRUE(says("Page size: +283 x 227 pts")) << info;
  EXPECT_TRUE(says("Title: +Harbour\n")) << info;

  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("page")});
  const QImage page(dir.filePath("page.png"));
  ASSERT_EQ(page.size(), QSize(283, 227));
  const auto title = DarkColumns(page, 0, 16);
  ASSERT_GE(title.first, 0) << "the title is printed in the top band";
  EXPECT_NEAR((title.first + title.second) / 2.0, page.width() / 2.0, 3);
  EXPECT_EQ(DarkColumns(page, 40, 180).first, -1) << "nothing dark in the map";
  const QRgb map = page.pixel(page.width() / 2, page.height() / 2);
  EXPECT_LT(qRed(map), 30);
  EXPECT_GT(qGreen(map), 225);
  const auto footer = DarkColumns(page, page.height() - 10, page.height());
  ASSERT_GE(footer.first, 0) << "the footer is printed at the bottom";
  EXPECT_NEAR((footer.first + footer.second) / 2.0, page.width() / 2.0, 3);
}

// The PDF's first page as pdftoppm draws it at 72 dots per inch.
QImage PdfPage(const QString& _pdf, const QTemporaryDir& _dir) {
  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", _pdf, _dir.filePath("page")});
  return QImage(_dir.filePath("page.png"));
}

// The map's green at each point of the page.
void ExpectGreenAt(const QImage& _page, std::initializer_list<std::pair<int, int>> _points) {
  for (const auto& [x, y] : _points) {
    const QRgb seen = _page.pixel(x, y);
    EXPECT_TRUE(qRed(seen) < 30 && qGreen(seen) > 225 && qBlue(seen) < 30)
        << "no map at " << x << ", " << y << ": " << std::hex << seen;
  }
}

// After the window was painted, a page drawn through the cache in tiles larger than the window
// holds the whole map, on both back ends; the layer sets back the clip it read, as shapes do.
TEST(ViewerPrint, PdfPageThroughTheBitmapAfterAWindowPaintHoldsTheWholeMap) {
  if (!HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("map.pdf");
    TestViewer viewer(400, 300);
    viewer.SetGDIType(type);
    auto* map = static_cast<PaintingLayer*>(
        viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen)));
    map->onPaint = [&] {
      TGIS_GDI* device = viewer.Canvas();
      device->SetClip(device->ClipRect());
    };
    viewer.FullExtent();
    viewer.PaintFull();
    viewer.SetPrinterModeForceBitmap(true);
    viewer.SetPrintTitle("Harbour");
    const auto printer = TGIS_Printer::ToPdf(pdf.toStdString(), 100, 80, 300);
    viewer.Print(printer.get());
    const QImage page = PdfPage(pdf, dir);
    ASSERT_EQ(page.size(), QSize(283, 227));
    ExpectGreenAt(page, {{70, 60}, {213, 60}, {70, 170}, {213, 170}});
  }
}

// A printer page's context handed to PrintDC draws the map on both back ends.
TEST(ViewerPrint, PdfPageContextTakesTheMapOnBothBackEnds) {
  if (!HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
  for (const TGIS_GdiType type : {gisGDI32, gisGDIPLUS}) {
    SCOPED_TRACE(type);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("map.pdf");
    TestViewer viewer(400, 300);
    viewer.SetGDIType(type);
    viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen));
    viewer.FullExtent();
    viewer.PaintFull();
    const auto printer = TGIS_Printer::ToPdf(pdf.toStdString(), 100, 80, 150);
    printer->BeginDoc();
    double scale = 0;
    viewer.PrintDC(&printer->Canvas()->Handle(), 150, TRect{100, 100, 500, 400},
                   TGIS_Extent{0, 0, 400, 300}, scale);
    printer->EndDoc();
    const QImage page = PdfPage(pdf, dir);
    ASSERT_EQ(page.size(), QSize(283, 227));
    // The rectangle (100, 100)-(500, 400) of 150-dpi dots is (48, 48)-(240, 192) in points.
    ExpectGreenAt(page, {{55, 55}, {232, 55}, {55, 185}, {232, 185}});
    for (const auto& [x, y] : {std::pair{40, 40}, {250, 120}, {140, 200}}) {
      EXPECT_EQ(page.pixel(x, y), qRgb(255, 255, 255))
          << "outside the rectangle " << x << ", " << y;
    }
  }
}

TEST(ViewerPrint, AnEmptyViewerFiresTheEventsAndPrintsNothing) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("empty.pdf");
  TestViewer viewer;
  const auto printer = TGIS_Printer::ToPdf(pdf.toStdString(), 100, 80, 72);
  int before = 0;
  int after = 0;
  viewer.OnBeforePrint = [&](void*, TGIS_Printer* _printer) {
    before += _printer == printer.get();
  };
  viewer.OnAfterPrint = [&](void*, TGIS_Printer*) { ++after; };
  viewer.Print(printer.get());
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(viewer.DevicePrinter(), nullptr);
}

TEST(ViewerPrint, WithoutAnInstalledPrinterPrintingRaises) {
  if (TGIS_Printer::Default()) GTEST_SKIP() << "a printer is installed here";
  TestViewer viewer;
  EXPECT_THROW(viewer.Print(), EGIS_Exception);
}

TEST(ViewerPrint, BitmapWithoutSizeTakesTheClientHeightAndTheExtentsProportions) {
  TestViewer viewer(400, 300);
  viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 200, 100}, kGreen));
  viewer.FullExtent();
  const TGIS_Extent visible = viewer.VisibleExtent();
  TBitmap bitmap;
  viewer.PrintBmp(&bitmap);
  EXPECT_EQ(bitmap.Height(), 300);
  EXPECT_EQ(bitmap.Width(),
            std::lround((visible.XMax - visible.XMin) / (visible.YMax - visible.YMin) * 300));
  EXPECT_EQ(bitmap.Pixels()->pixel(bitmap.Width() / 2, 150), qRgb(0, 255, 0));
  EXPECT_TRUE(GisExtentsEqual(viewer.VisibleExtent(), visible));
}

TEST(ViewerPrint, ClipboardGetsTheMapAsAnImage) {
  TestViewer viewer(400, 300);
  viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen));
  viewer.FullExtent();
  viewer.PrintClipboard();
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.size(), QSize(400, 300));
  EXPECT_EQ(image.pixel(200, 150) & 0xFFFFFF, 0x00FF00u);
  // The map goes as a metafile too, which reads back to the same picture.
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/x-emf"));
  TGIS_Metafile pasted;
  pasted.LoadFromClipboardFormat();
  EXPECT_EQ(GisMetafileWidthPx(pasted), 400);
  const QImage replayed = pasted.Metafile()->Rendered(Qt::white);
  EXPECT_EQ(replayed.pixel(200, 150) & 0xFFFFFF, 0x00FF00u);
}

TEST(ViewerPrint, PicturesWhoseSizeCannotBeDerivedOrIsTooLargeGetNothing) {
  TestViewer viewer(400, 300);
  viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 200, 100}, kGreen));
  viewer.FullExtent();
  TBitmap wide(40000, 2);
  viewer.PrintBmp(&wide);
  EXPECT_EQ(wide.Width(), 40000) << "left as it was";
  EXPECT_EQ(wide.Pixels()->pixel(100, 1), qRgb(255, 255, 255)) << "nothing drawn";
  TGIS_Metafile metafile;
  metafile.SetWidth(40000);
  metafile.SetHeight(10);
  viewer.PrintWmf(&metafile);
  EXPECT_EQ(metafile.Width(), 40000) << "left as it was";
}

TEST(ViewerPrint, PrintDCPutsTheExtentBackAndTheTextureVariantKeepsIt) {
  TestViewer viewer(400, 300);
  auto* layer = static_cast<PaintingLayer*>(
      viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen)));
  viewer.FullExtent();
  const TGIS_Extent visible = viewer.VisibleExtent();
  TBitmap page(200, 100);
  TGIS_GDI32 device(&page);
  const TGIS_Extent part{0, 0, 100, 50};

  double scale = 0;
  viewer.PrintDC(&device, TRect{0, 0, 200, 100}, part, scale);
  EXPECT_GT(scale, 0);
  EXPECT_EQ(layer->paints, 1);
  EXPECT_EQ(page.Pixels()->pixel(100, 50), qRgb(0, 255, 0));
  EXPECT_TRUE(GisExtentsEqual(viewer.VisibleExtent(), visible));
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);

  viewer.PrintDCTexture(&device, TRect{0, 0, 200, 100}, part, scale);
  // The zoom and the corner of the drawn extent stay: the window now shows from there.
  const TGIS_Extent kept = viewer.VisibleExtent();
  EXPECT_DOUBLE_EQ(viewer.Zoom(), 2);
  EXPECT_NEAR(kept.XMin, 0, 1e-9);
  EXPECT_NEAR(kept.YMax, 50, 1e-9);

  int reported = 0;
  viewer.OnPaintException = [&](void*, const EGIS_PaintException&) { ++reported; };
  layer->failWith = "broken";
  EXPECT_NO_THROW(viewer.PrintDC(&device, TRect{0, 0, 200, 100}, part, scale));
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(viewer.Device(), gisDeviceWindow);
}

// The 3D view stands layers of the shapes type in its scene: the texture drawn for it leaves
// them out, unless they are pixel layers; other layers and other prints draw them.
TEST(ViewerPrint, TheTextureLeavesOutLayersOfShapesType) {
  TestViewer viewer(400, 300);
  const struct {
    bool pixel;
    TGIS_3DLayerType mode;
    int texturePaints;
  } cases[] = {{false, gis3DLayerTypeShapes, 0},
               {true, gis3DLayerTypeShapes, 1},
               {false, gis3DLayerTypeDem, 1},
               {false, gis3DLayerTypeOff, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixel << " " << c.mode);
    viewer.Close();
    auto* layer = static_cast<PaintingLayer*>(
        viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen)));
    layer->pixelLayer = c.pixel;
    layer->View3D.Mode = c.mode;
    viewer.FullExtent();
    TBitmap page(200, 100);
    TGIS_GDI32 device(&page);
    double scale = 0;
    viewer.PrintDCTexture(&device, TRect{0, 0, 200, 100}, TGIS_Extent{0, 0, 100, 50}, scale);
    EXPECT_EQ(layer->paints, c.texturePaints);
    viewer.PrintDC(&device, TRect{0, 0, 200, 100}, TGIS_Extent{0, 0, 100, 50}, scale);
    EXPECT_EQ(layer->paints, c.texturePaints + 1);
  }
}

// A page 3,500 pixels wide printed through the cache: a printer's 2,700-pixel tiles need two
// columns, a document's 3,600-pixel tiles one; a texture for the 3D view is tiled alike but
// reports no progress of its own.
TEST(ViewerPrint, TiledOutputFollowsTheDocumentAndTextureFlags) {
  TestViewer viewer(400, 300);
  viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen));
  viewer.FullExtent();
  viewer.SetPrinterModeForceBitmap(true);
  int tiles = 0;
  int busyCalls = 0;
  viewer.OnBusy = [&](void*, int32_t _pos, int32_t, bool&) {
    ++busyCalls;
    if (_pos > 0) ++tiles;
  };
  TBitmap page(3500, 100);
  TGIS_GDI32 device(&page);
  const TGIS_Extent part{0, 0, 350, 10};
  const auto print = [&](bool _texture) {
    tiles = 0;
    busyCalls = 0;
    page.Pixels()->fill(Qt::white);
    double scale = 0;
    if (_texture)
      viewer.PrintDCTexture(&device, TRect{0, 0, 3500, 100}, part, scale);
    else
      viewer.PrintDC(&device, TRect{0, 0, 3500, 100}, part, scale);
  };

  print(false);
  EXPECT_EQ(tiles, 2);
  EXPECT_EQ(page.Pixels()->pixel(3400, 50), qRgb(0, 255, 0));

  viewer.SetPdfPrint(true);
  print(false);
  EXPECT_EQ(tiles, 1);
  EXPECT_EQ(page.Pixels()->pixel(3400, 50), qRgb(0, 255, 0));
  viewer.SetPdfPrint(false);

  print(true);
  EXPECT_EQ(busyCalls, 0);
  EXPECT_FALSE(viewer.IsBusy());
  EXPECT_EQ(page.Pixels()->pixel(3400, 50), qRgb(0, 255, 0)) << "every tile drawn";
}

}  // namespace

// The chart recorded into a metafile and saved as EMF: Inkscape (when installed) and our reader
// draw it as the bitmap of the same extent, within a pixel of the areas' edges. Only an absent
// Inkscape leaves it to our reader; an Inkscape that refuses the file fails the test.
TEST(ViewerPrint, MetafileOfTheChartSavedAsEmfMatchesTheBitmap) {
  TestViewer viewer(400, 300);
  viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 400, 300}, kGreen));
  viewer.Add(std::make_unique<PaintingLayer>("inset", TGIS_Extent{100, 50, 250, 200}, 0x0000FF));
  viewer.FullExtent();
  TBitmap bitmap;
  viewer.PrintBmp(&bitmap);
  TGIS_Metafile metafile;
  viewer.PrintWmf(&metafile);
  QTemporaryDir folder;
  const QString emf = folder.filePath("chart.emf");
  metafile.SaveToFile(emf.toStdString());
  TGIS_Metafile again;
  again.LoadFromFile(emf.toStdString());
  std::vector<QImage> pictures = {again.Metafile()->Rendered(Qt::white)};
  const QString inkscape = QStandardPaths::findExecutable("inkscape");
  if (!inkscape.isEmpty()) {
    QProcess run;
    run.start(inkscape, {"--export-type=png", "--export-background=white",
                         "--export-background-opacity=1", emf});
    ASSERT_TRUE(run.waitForFinished(120000)) << "inkscape did not finish";
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << "inkscape crashed on our EMF";
    ASSERT_EQ(run.exitCode(), 0) << "inkscape refused our EMF: "
                                 << run.readAllStandardError().toStdString();
    const QImage theirs(folder.filePath("chart.png"));
    ASSERT_FALSE(theirs.isNull()) << "inkscape drew no picture of our EMF";
    pictures.push_back(theirs);
  } else {
    std::cout << "[ skipped ] inkscape is not installed: our reader only\n";
  }
  const QImage expected = bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
  for (const QImage& picture : pictures) {
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), expected.size());
    int sampled = 0, agreeing = 0;
    for (int y = 1; y + 1 < expected.height(); ++y)
      for (int x = 1; x + 1 < expected.width(); ++x) {
        const QRgb centre = expected.pixel(x, y);
        bool edge = false;
        for (int d = 0; d < 9 && !edge; ++d)
          edge = expected.pixel(x + d % 3 - 1, y + d / 3 - 1) != centre;
        if (edge) continue;
        ++sampled;
        const QRgb got = actual.pixel(x, y);
        if (std::abs(qRed(got) - qRed(centre)) <= 8 &&
            std::abs(qGreen(got) - qGreen(centre)) <= 8 &&
            std::abs(qBlue(got) - qBlue(centre)) <= 8)
          ++agreeing;
      }
    EXPECT_GE(agreeing, sampled * 97 / 100);
  }
}
