// Rectification files (".trn") and their loading when a layer opens.

#include "formats/raster/transform_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "formats/raster/raster_layers.h"
#include "formats/raster/transform_gcp.h"
#include "foundation/conversion_error.h"
#include "foundation/ini_file.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// Binary mode keeps line ends and odd bytes exactly as given. The stream is a temporary, so the
// file is closed before the function returns and can be read at once.
void Write(const std::string& _path, const std::string& _text) {
  std::ofstream(_path, std::ios::binary) << _text;
}

// Reads the file anew on each call, so it shows what was saved last. An absent key comes back as
// "<missing>", which lets a test check that a key was not written.
std::string Key(const std::string& _path, const std::string& _key) {
  TGIS_IniFile ini(_path);
  return ini.ReadString("Halvorix Rectify", _key, "<missing>");
}

// The cast to a reference throws std::bad_cast for a transform of another class, so a wrong type
// fails the test. The pointer must not be null, which is why callers check it first where that is
// in doubt.
TGIS_TransformPolynomial& Polynomial(std::unique_ptr<TGIS_Transform>& _t) {
  return dynamic_cast<TGIS_TransformPolynomial&>(*_t);
}

}  // namespace

TEST(TransformFile, SavesAndLoadsPointsOrderActiveAndCuttingPolygon) {
  ScratchFolder folder;
  const std::string path = folder.File("a.raw.trn");
  TGIS_TransformPolynomial t;
  t.AddPoint({0, 0}, {512000.123456789, 6100000.5}, 4);
  t.AddPoint({10, 0}, {512020, 6100000}, 5, false);
  t.AddPoint({0, 10}, {512000, 6099980}, 6);
  t.AddPoint({10, 10}, {512020, 6099980.25}, 7);
  t.SetCuttingPolygon("POLYGON((0 0,10 0,10 10,0 0))");
  // The second point is inactive, which leaves exactly the three that a first-order fit with its
  // terms 1, x and y needs.
  ASSERT_TRUE(t.Prepare(gisPolynomialOrderFirst));
  t.SetActive(true);
  t.SaveToFile(path);
  EXPECT_FALSE(t.MustSave());
  // An active transform is saved without this key, and its absence reads back as active, as the
  // loaded copy shows below.
  EXPECT_EQ(Key(path, "Active"), "<missing>");
  EXPECT_EQ(Key(path, "Method"), "Polynomial");
  EXPECT_EQ(Key(path, "Order"), "1");
  // Nine significant digits survive; "." whatever the locale.
  EXPECT_EQ(Key(path, "Point1"), "4;0;0;512000.123456789;6100000.5;YES");
  EXPECT_EQ(Key(path, "Point2"), "5;10;0;512020;6100000;NO");

  std::unique_ptr<TGIS_Transform> loaded = GisReadTransformFile(path);
  ASSERT_TRUE(loaded);
  TGIS_TransformPolynomial& p = Polynomial(loaded);
  EXPECT_TRUE(p.Active());
  EXPECT_FALSE(p.MustSave());
  ASSERT_EQ(p.PointsCount(), 4);
  // Exact equality is meant: 512000.123456789 has fifteen significant digits, all of them written,
  // so the text reads back as the same double.
  EXPECT_EQ(p.PointsDst(0).X, 512000.123456789);
  EXPECT_FALSE(p.PointsActive(1));
  EXPECT_EQ(p.PointsUid(3), 7);
  EXPECT_EQ(p.CuttingPolygon(), "POLYGON((0 0,10 0,10 10,0 0))");
  // Nothing here calls Prepare on the loaded transform, so equal results show that loading made
  // the fit itself from the stored order and points.
  const TGIS_Point a = t.Transform({3, 4});
  const TGIS_Point b = p.Transform({3, 4});
  EXPECT_DOUBLE_EQ(a.X, b.X);
  EXPECT_DOUBLE_EQ(a.Y, b.Y);
  EXPECT_EQ(p.Error(), 0);

  // Saving two points where there were four removes the stale keys; an inactive transform says so.
  TGIS_TransformPolynomial two;
  // SetActive and Prepare are not called on this one: a transform without a fit can be saved too.
  two.AddPoint({0, 0}, {1, 1}, 1);
  two.AddPoint({1, 0}, {2, 1}, 2);
  two.SaveToFile(path);
  EXPECT_EQ(Key(path, "Active"), "NO");
  EXPECT_EQ(Key(path, "Point2"), "2;1;0;2;1;YES");
  EXPECT_EQ(Key(path, "Point3"), "<missing>");
  EXPECT_EQ(Key(path, "Point4"), "<missing>");
  EXPECT_EQ(Key(path, "CuttingPolygon"), "<missing>");
}

TEST(TransformFile, ReadsPointsUpToTheFirstGapOrMalformedKey) {
  ScratchFolder folder;
  const std::string path = folder.File("t.trn");
  struct Case {
    const char* text;
    // How many points are kept, counted from Point1 up to where reading stops.
    int points;
    // Whether loading also made a fit, judged by the error code after a Transform call.
    bool prepared;
  };
  // In the first case YES, true and 1 must all count as active, since the fit needs three active
  // points. In the second, Point3 is well formed but comes after the broken Point2, so one point
  // remains, too few for a fit.
  const Case cases[] = {
      // Point4 missing: Point5 is not read.
      {"[Halvorix Rectify]\nMethod=polynomial\nOrder=1\nPoint1=1;0;0;10;10;YES\n"
       "Point2=2;1;0;12;10;true\nPoint3=3;0;1;10;12;1\nPoint5=5;1;1;12;12;YES\n",
       3, true},
      // An empty field ends the points there; comma decimals read.
      {"[Halvorix Rectify]\nMethod=Polynomial\nOrder=1\nPoint1=1;0;0;10,5;10;YES\n"
       "Point2=2;1;;12;10;YES\nPoint3=3;0;1;10;12;YES\n",
       1, false},
      // No order (or one that names none): loaded, not fitted.
      {"[Halvorix Rectify]\nMethod=Polynomial\nPoint1=1;0;0;10;10;NO\nPoint2=2;1;0;12;10;x\n"
       "Point3=3;0;1;10;12;YES\n",
       3, false},
      {"[Halvorix Rectify]\nMethod=Polynomial\nOrder=4\nPoint1=1;0;0;10;10;YES\n"
       "Point2=2;1;0;12;10;YES\nPoint3=3;0;1;10;12;YES\n",
       3, false},
  };
  for (const Case& c : cases) {
    Write(path, c.text);
    std::unique_ptr<TGIS_Transform> t = GisReadTransformFile(path);
    ASSERT_TRUE(t) << c.text;
    TGIS_TransformPolynomial& p = Polynomial(t);
    EXPECT_EQ(p.PointsCount(), c.points) << c.text;
    // Called for its error code, not its result: it sets 102 when there is no fit and 0 when there
    // is one.
    p.Transform({0, 0});
    EXPECT_EQ(p.Error(), c.prepared ? 0 : 102) << c.text;
    EXPECT_TRUE(p.Active());
  }
  // NO switches a point off, while a word that is neither yes nor no, such as x, leaves it active.
  Write(path,
        "[Halvorix Rectify]\nMethod=Polynomial\nPoint1=1;0;0;10;10;NO\nPoint2=2;1;0;12;10;x\n");
  std::unique_ptr<TGIS_Transform> inactive = GisReadTransformFile(path);
  EXPECT_FALSE(Polynomial(inactive).PointsActive(0));
  EXPECT_TRUE(Polynomial(inactive).PointsActive(1));
}

TEST(TransformFile, OtherMethodsGiveNoTransformAndBadNumbersAClearError) {
  ScratchFolder folder;
  const std::string path = folder.File("t.trn");
  // A missing method, an unknown one, an empty file and bytes that are no ini text all end the
  // same way: a null result without an exception.
  for (const char* text : {"[Halvorix Rectify]\nOrder=1\n", "[Halvorix Rectify]\nMethod=Spline\n",
                           "", "\xff\xfe junk"}) {
    Write(path, text);
    std::unique_ptr<TGIS_Transform> t;
    EXPECT_NO_THROW(t = GisReadTransformFile(path));
    EXPECT_FALSE(t);
  }
  // 200000 digits make a number near 1e199999, far past the largest double of about 1.8e308.
  const std::string huge(200000, '1');
  // Each text spoils one field. NAN and INF must be refused although strtod would accept them, and
  // 99999999999 is above 2147483647, the largest 32-bit integer.
  for (const std::string& point :
       {std::string("x;0;0;10;10;YES"), std::string("1;0;zero;10;10;YES"),
        std::string("1;0;0;NAN;10;YES"), std::string("1;INF;0;10;10;YES"),
        std::string("99999999999;0;0;10;10;YES"), "1;" + huge + ";0;10;10;YES"}) {
    Write(path, "[Halvorix Rectify]\nMethod=Polynomial\nPoint1=" + point + "\n");
    // Only the first 40 characters go into the message, as one of the points is 200000 digits
    // long.
    EXPECT_THROW(GisReadTransformFile(path), EConvertError) << point.substr(0, 40);
  }
}

TEST(TransformFile, ALayerOpensWithTheRectificationBesideIt) {
  formats::RegisterRasterLayers();
  ScratchFolder folder;
  const std::string raw = pixel_test::WriteGreyEnvi(folder.Path(), "a", 10, 5);
  // The rectification is named by appending ".trn" to the picture's whole path. Its three points
  // shift both axes by 100, so (1, 2) must go to (101, 102).
  Write(raw + ".trn",
        "[Halvorix Rectify]\nMethod=Polynomial\nOrder=1\nPoint1=1;0;0;100;100;YES\n"
        "Point2=2;10;0;110;100;YES\nPoint3=3;0;10;100;110;YES\n"
        "CuttingPolygon=POLYGON((0 0,5 0,5 5,0 0))\n");
  // The layer is given only the picture's path; opening it has to find the rectification and take
  // over its cutting polygon.
  pixel_test::EnviLayer layer;
  layer.SetPath(raw);
  layer.Open();
  ASSERT_TRUE(layer.Transform());
  EXPECT_TRUE(layer.Transform()->Active());
  EXPECT_EQ(layer.CuttingPolygonWKT(), "POLYGON((0 0,5 0,5 5,0 0))");
  const TGIS_Point moved = layer.Transform()->Transform({1, 2});
  EXPECT_NEAR(moved.X, 101, 1e-9);
  EXPECT_NEAR(moved.Y, 102, 1e-9);
  // A file that cannot be read keeps the layer from opening, with the reader's error.
  Write(raw + ".trn", "[Halvorix Rectify]\nMethod=Polynomial\nPoint1=1;a;0;100;100;YES\n");
  // A new layer is needed, because the first one has already opened with the earlier text.
  pixel_test::EnviLayer refused;
  refused.SetPath(raw);
  EXPECT_THROW(refused.Open(), EConvertError);
}

TEST(TransformFile, NumbersKeepFifteenDigitsAndAThreeDigitExponent) {
  // A positive exponent has no plus sign and is padded to three digits. 0.0001 stays plain while
  // 1e-5 turns to exponent form, and 123456789.123456 uses all fifteen digits.
  const std::pair<double, const char*> cases[] = {{0, "0"},
                                                  {-12.5, "-12.5"},
                                                  {123456789.123456, "123456789.123456"},
                                                  {1e-5, "1E-005"},
                                                  {1.5e20, "1.5E020"},
                                                  {0.0001, "0.0001"},
                                                  {-2.5e-120, "-2.5E-120"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formats::TransformNumberText(value), text);
}
