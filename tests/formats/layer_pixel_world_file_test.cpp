// Placing a picture: world files, the registration fall-back and pixel units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "crs/coordinate_system.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/foundation/scratch_folder.h"

using pixel_test::EnviLayer;

namespace {

void Write(const std::string& _path, const std::string& _text) {
  std::ofstream(_path, std::ios::binary) << _text;
}

TGIS_Extent OpenedExtent(const std::string& _raw) {
  EnviLayer layer;
  layer.SetPath(_raw);
  layer.Open();
  return layer.Extent();
}

void ExpectExtent(const TGIS_Extent& _actual, const TGIS_Extent& _expected) {
  EXPECT_DOUBLE_EQ(_actual.XMin, _expected.XMin);
  EXPECT_DOUBLE_EQ(_actual.YMin, _expected.YMin);
  EXPECT_DOUBLE_EQ(_actual.XMax, _expected.XMax);
  EXPECT_DOUBLE_EQ(_actual.YMax, _expected.YMax);
}

constexpr TGIS_Extent kPixelUnits{-0.5, -4.5, 9.5, 0.5};

}  // namespace

TEST(PixelWorldFile, PlacesThePictureByItsUpperLeftPixelCentre) {
  ScratchFolder folder;
  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", 10, 5);
  Write(folder.File("a.JGW"), "2\n0\n0\n-2\n100\n200\n");
  ExpectExtent(OpenedExtent(raw), {99, 191, 119, 201});
  // Comma decimals and blanks around the numbers read the same.
  Write(folder.File("a.JGW"), " 2,5 \r\n0\r\n0\r\n-2,5\r\n100,25\r\n200\r\n");
  ExpectExtent(OpenedExtent(raw), {99, 188.75, 124, 201.25});
}

TEST(PixelWorldFile, AnUnreadableOnePlacesThePictureInPixelUnits) {
  const std::string huge(100000, '7');
  const char* const texts[] = {
      "",                                 // empty
      "2\n0\n0\n-2\n100\n",               // a line short
      "2\n0\n0\n-2\nhundred\n200\n",      // no number
      "2\n0\n0\n-2\nNAN\n200\n",          // no finite number
      "INF\n0\n0\n-2\n100\n200\n",        //
      "2\n0\n0\n-inf\n100\n200\n",        //
      "0\n1\n0\n-2\n100\n200\n",          // a rotation term over a zero scale
      "2\n0\n1\n0\n100\n200\n",           //
      "1e308\n0\n0\n-1e308\n100\n200\n",  // a picture beyond the range of numbers
      "\x01\x02\xff\xfe\n\n\n\n\n\n",     // junk
  };
  ScratchFolder folder;
  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", 10, 5);
  for (const char* text : texts) {
    Write(folder.File("a.JGW"), text);
    EnviLayer layer;
    layer.SetPath(raw);
    ASSERT_NO_THROW(layer.Open()) << text;
    ExpectExtent(layer.Extent(), kPixelUnits);
    EXPECT_FALSE(layer.BaseRotation()) << text;
  }
  Write(folder.File("a.JGW"), huge + "\n0\n0\n-2\n100\n200\n");
  ExpectExtent(OpenedExtent(raw), kPixelUnits);
}

TEST(PixelWorldFile, SetWorldPlacesAsTheFileDoes) {
  struct Values {
    double a, d, b, e, c, f;
  };
  const Values cases[] = {
      {2, 0, 0, -2, 100, 200},        // north-up
      {-2, 0, 0, -2, 100, 200},       // mirrored in X
      {2, 0, 0, 2, 100, 200},         // mirrored in Y
      {2, 0.5, 0.25, -2, 100, 200},   // rotated
      {2, 1e-9, 1e-9, -2, 100, 200},  // rotated so little that it does not count
  };
  ScratchFolder folder;
  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", 10, 5);
  for (const Values& v : cases) {
    std::ostringstream text;
    text.precision(17);
    text << v.a << '\n' << v.d << '\n' << v.b << '\n' << v.e << '\n' << v.c << '\n' << v.f << '\n';
    Write(folder.File("a.JGW"), text.str());
    EnviLayer fromFile;
    fromFile.SetPath(raw);
    fromFile.FBitWidth = 10;
    fromFile.FBitHeight = 5;
    fromFile.ReadWorldFile(".JGW");
    EnviLayer fromValues;
    fromValues.FBitWidth = 10;
    fromValues.FBitHeight = 5;
    fromValues.SetWorld(v.a, v.d, v.b, v.e, v.c, v.f);
    SCOPED_TRACE(text.str());
    EXPECT_EQ(fromFile.ScaleX(), fromValues.ScaleX());
    EXPECT_EQ(fromFile.ScaleY(), fromValues.ScaleY());
    EXPECT_GT(fromValues.ScaleX(), 0);
    EXPECT_LT(fromValues.ScaleY(), 0);
    EXPECT_EQ(fromFile.scaleXFactor, fromValues.scaleXFactor);
    EXPECT_EQ(fromFile.scaleYFactor, fromValues.scaleYFactor);
    EXPECT_EQ(fromFile.xRotDivSc, fromValues.xRotDivSc);
    EXPECT_EQ(fromFile.yRotDivSc, fromValues.yRotDivSc);
    EXPECT_EQ(fromFile.BaseRotation(), fromValues.BaseRotation());
    EXPECT_TRUE(GisExtentsEqual(fromFile.Extent(), fromValues.Extent()));
  }
  EnviLayer mirrored;
  mirrored.SetWorld(-2, 0, 0, -2, 100, 200);
  EXPECT_EQ(mirrored.scaleXFactor, -1);
  EnviLayer rotated;
  rotated.FBitWidth = 10;
  rotated.FBitHeight = 5;
  rotated.SetWorld(2, 0.5, 0.25, -2, 100, 200);
  EXPECT_TRUE(rotated.BaseRotation());
  EnviLayer barely;
  barely.FBitWidth = 10;
  barely.FBitHeight = 5;
  barely.SetWorld(2, 1e-9, 1e-9, -2, 100, 200);
  EXPECT_FALSE(barely.BaseRotation());
}

TEST(PixelWorldFile, PlaneAndMapRoundTrip) {
  EnviLayer layer;
  layer.FBitWidth = 10;
  layer.FBitHeight = 5;
  layer.SetWorld(2, 0.5, 0.25, -2, 100, 200);
  const TGIS_Point p{103.5, 190.25};
  const TGIS_Point back = layer.MapToPlane(layer.PlaneToMap(p));
  EXPECT_NEAR(back.X, p.X, 1e-9);
  EXPECT_NEAR(back.Y, p.Y, 1e-9);
}

TEST(PixelWorldFile, RotatedAndMirroredPlanesPlacePixelsAsTheAffineTransform) {
  struct Values {
    double a, d, b, e, c, f;
  };
  const Values cases[] = {
      {2, 0.5, 0.25, -2, 100, 200},          // rotated
      {-2, 0, 0, -2, 100, 200},              // mirrored in X
      {2, 0, 0, 2, 100, 200},                // mirrored in Y
      {-1.5, -5, 3, 1.5, 1841000, 1144000},  // both mirrored, rotated, far from the origin
      {1.5, -5, -5, -1.5, 1841000, 1144000}, // a rotation with a reflection
  };
  for (const Values& v : cases) {
    EnviLayer layer;
    layer.FBitWidth = 10;
    layer.FBitHeight = 5;
    layer.SetWorld(v.a, v.d, v.b, v.e, v.c, v.f);
    ASSERT_TRUE(layer.BaseRotation()) << v.a << " " << v.d << " " << v.b << " " << v.e;
    for (const TGIS_Point pixel : {TGIS_Point{0, 0}, TGIS_Point{9, 0}, TGIS_Point{0, 4},
                                   TGIS_Point{9, 4}, TGIS_Point{3, 2}}) {
      SCOPED_TRACE(testing::Message() << v.a << " " << v.d << " " << v.b << " " << v.e
                                      << " pixel " << pixel.X << ", " << pixel.Y);
      // The centre of the pixel on the plane, and where the transform puts it.
      const TGIS_Point plane{v.c + std::abs(v.a) * pixel.X, v.f - std::abs(v.e) * pixel.Y};
      const TGIS_Point map{v.c + v.a * pixel.X + v.b * pixel.Y,
                           v.f + v.d * pixel.X + v.e * pixel.Y};
      const TGIS_Point ours = layer.PlaneToMap(plane);
      EXPECT_NEAR(ours.X, map.X, 1e-6);
      EXPECT_NEAR(ours.Y, map.Y, 1e-6);
      const TGIS_Point back = layer.MapToPlane(map);
      EXPECT_NEAR(back.X, plane.X, 1e-6);
      EXPECT_NEAR(back.Y, plane.Y, 1e-6);
    }
  }
}

TEST(PixelWorldFile, ExtensionsAreTriedInOrderUntilOnePlacesThePicture) {
  ScratchFolder folder;
  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", 10, 5);
  // No ".JGW"; ".jfw" in the case a program on Linux writes it; the later ones would place the
  // picture elsewhere.
  Write(folder.File("a.jfw"), "2\n0\n0\n-2\n100\n200\n");
  Write(folder.File("a.JPGW"), "1\n0\n0\n-1\n0\n0\n");
  Write(folder.File("a.PIW"), "1\n0\n0\n-1\n0\n0\n");
  ExpectExtent(OpenedExtent(raw), {99, 191, 119, 201});
  // Without any world file the registration that names the picture (in any letter case) is used.
  for (const char* ext : {"a.jfw", "a.JPGW", "a.PIW"}) std::remove(folder.File(ext).c_str());
  Write(
      folder.File("a.tab"),
      "!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"A.RAW\"\n"
      "  Type \"RASTER\"\n  (100,200) (0,0) Label \"Pt 1\",\n  (120,200) (10,0) Label \"Pt 2\",\n"
      "  (100,190) (0,5) Label \"Pt 3\"\n  CoordSys Earth Projection 1, 104\n  Units \"degree\"\n");
  EnviLayer registered;
  registered.SetPath(raw);
  registered.Open();
  EXPECT_EQ(registered.ScaleX(), 2);
  EXPECT_EQ(registered.ScaleY(), -2);
  // The table's pixel (0, 0) is the picture's corner.
  ExpectExtent(registered.Extent(), {100, 190, 120, 200});
  EXPECT_EQ(registered.CS()->EPSG(), 4326);
  // A registration of another picture is not used.
  Write(folder.File("a.tab"),
        "Definition Table\n  File \"b.raw\"\n  Type \"RASTER\"\n  (100,200) (0,0)\n"
        "  (120,200) (10,0)\n  (100,190) (0,5)\n");
  ExpectExtent(OpenedExtent(raw), kPixelUnits);
}

// gdalinfo reads the same north-up world file beside a GeoTIFF of the same size: its corner
// coordinates are the layer's extent.
TEST(PixelWorldFile, ExtentMatchesTheCornersGdalinfoGives) {
  if (!pixel_test::HaveTool("gdal_translate") || !pixel_test::HaveTool("gdalinfo"))
    GTEST_SKIP() << "gdal_translate or gdalinfo is missing";
  ScratchFolder folder;
  const std::string pgm = pixel_test::WriteNetpbm(folder.File("p.pgm"), 37, 23, false);
  ASSERT_TRUE(pixel_test::Run("gdal_translate -q -of GTiff " + pixel_test::Quoted(pgm) + " " +
                              pixel_test::Quoted(folder.File("p.tif"))));
  const char* world = "0.75\n0\n0\n-1.25\n512000.375\n6100000.625\n";
  Write(folder.File("p.tfw"), world);
  const std::string info =
      pixel_test::Output("gdalinfo " + pixel_test::Quoted(folder.File("p.tif")));
  double ulx = 0, uly = 0, lrx = 0, lry = 0;
  const size_t ul = info.find("Upper Left");
  const size_t lr = info.find("Lower Right");
  ASSERT_NE(ul, std::string::npos) << info;
  ASSERT_NE(lr, std::string::npos) << info;
  const test_support::CNumericLocale cNumbers;
  ASSERT_EQ(std::sscanf(info.c_str() + ul, "Upper Left ( %lf, %lf)", &ulx, &uly), 2);
  ASSERT_EQ(std::sscanf(info.c_str() + lr, "Lower Right ( %lf, %lf)", &lrx, &lry), 2);

  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "p", 37, 23);
  EnviLayer layer;
  layer.worldExtensions = {".tfw"};
  layer.SetPath(raw);
  layer.Open();
  // gdalinfo prints three decimals.
  EXPECT_NEAR(layer.Extent().XMin, ulx, 5e-4);
  EXPECT_NEAR(layer.Extent().YMax, uly, 5e-4);
  EXPECT_NEAR(layer.Extent().XMax, lrx, 5e-4);
  EXPECT_NEAR(layer.Extent().YMin, lry, 5e-4);
}

// A picture keeps its place however often it is painted: painting makes the projected extent,
// which gives the layer's scales the projected cell size, and the rotation centre must not
// follow them. The transposed quarter turn (rotation terms alone) is placed too, on a square
// picture as well, whose far corner such a turn leaves where it was.
TEST(PixelWorldFile, RotatedPlacementHoldsAcrossPaints) {
  struct Values {
    double a, d, b, e, c, f;
  };
  const Values cases[] = {
      {1.5, -5, -5, -1.5, 1841000, 1144000},  // a rotation with a reflection
      {2, 0.5, 0.25, -2, 100, 200},           // rotated
      {0, 1, 1, 0, 0, 0},                     // rotation terms alone: transposed
      {0, -3, 2, 0, 500, 700},                // rotation terms alone: a quarter turn
      {0, 2, -2, 0, 100, 200},                // the same of square pixels, transposed
      {-2, 0, 0, -2, 100, 200},               // mirrored in X
  };
  ScratchFolder folder;
  for (const auto& [width, height] : {std::pair{10, 5}, std::pair{5, 5}})
    for (const Values& v : cases) {
      const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", width, height);
      std::ostringstream text;
      text.precision(17);
      text << v.a << '\n'
           << v.d << '\n'
           << v.b << '\n'
           << v.e << '\n'
           << v.c << '\n'
           << v.f << '\n';
      Write(folder.File("a.JGW"), text.str());
      SCOPED_TRACE(testing::Message() << width << " x " << height << "\n" << text.str());
      EnviLayer layer;
      layer.SetPath(raw);
      layer.Open();
      ASSERT_TRUE(layer.BaseRotation());
      const double cell = std::max(std::hypot(v.a, v.d), std::hypot(v.b, v.e));
      for (int paint = 0; paint < 3; ++paint) {
        TGIS_PixelBuffer bitmap(40, 30);
        ASSERT_TRUE(layer.GetBitmap(layer.ProjectedExtent(), bitmap));
        layer.RecalcProjectedExtent();
        TGIS_Extent corners{1e308, 1e308, -1e308, -1e308};
        for (int row = 0; row < height; ++row)
          for (int col = 0; col < width; ++col) {
            const TGIS_Extent& e = layer.Extent();
            const TGIS_Point plane{e.XMin + (col + 0.5) * (e.XMax - e.XMin) / width,
                                   e.YMax - (row + 0.5) * (e.YMax - e.YMin) / height};
            const TGIS_Point ours = layer.PlaneToMap(plane);
            EXPECT_NEAR(ours.X, v.c + v.a * col + v.b * row, cell * 1e-6) << col << " " << row;
            EXPECT_NEAR(ours.Y, v.f + v.d * col + v.e * row, cell * 1e-6) << col << " " << row;
          }
        for (const double col : {-0.5, width - 0.5})
          for (const double row : {-0.5, height - 0.5}) {
            const double x = v.c + v.a * col + v.b * row, y = v.f + v.d * col + v.e * row;
            corners = {std::min(corners.XMin, x), std::min(corners.YMin, y),
                       std::max(corners.XMax, x), std::max(corners.YMax, y)};
          }
        const TGIS_Extent& pe = layer.ProjectedExtent();
        EXPECT_NEAR(pe.XMin, corners.XMin, cell * 1e-6);
        EXPECT_NEAR(pe.YMin, corners.YMin, cell * 1e-6);
        EXPECT_NEAR(pe.XMax, corners.XMax, cell * 1e-6);
        EXPECT_NEAR(pe.YMax, corners.YMax, cell * 1e-6);
      }
    }
}
