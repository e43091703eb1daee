// Grid reference texts: MGRS, F-16 GRS and GEOREF both ways.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geodesy/projection_list.h"
#include "geodesy/projections/georef.h"
#include "geodesy/projections/mgrs.h"
#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kMGRS = 810123;
constexpr int kF16GRS = 810124;
constexpr int kGEOREF = 810125;

std::unique_ptr<TGIS_CSProjGridAbstract> Grid(int _code) {
  auto copy = GisCSProjList()->ByEPSG(_code)->CreateCopy();
  return std::unique_ptr<TGIS_CSProjGridAbstract>(
      dynamic_cast<TGIS_CSProjGridAbstract*>(copy.release()));
}

TGIS_Point Degrees(double _lon, double _lat) { return {_lon * kDeg, _lat * kDeg}; }

// Distance in metres between two positions (radians) on the sphere of radius 6371 km.
double Metres(const TGIS_Point& _a, const TGIS_Point& _b) {
  const double dx = std::remainder(_a.X - _b.X, 2 * std::numbers::pi) * std::cos(_b.Y);
  return std::hypot(dx, _a.Y - _b.Y) * 6371000;
}

}  // namespace

TEST(GridReference, KnownTexts) {
  auto mgrs = Grid(kMGRS);
  auto f16 = Grid(kF16GRS);
  auto georef = Grid(kGEOREF);
  const TGIS_Point p = Degrees(3, 51);
  // GeoConvert's text: the digits name the metre cell that holds the place.
  EXPECT_EQ(mgrs->ProjectedTxt(p), "31UES0000049824");
  EXPECT_EQ(mgrs->ProjectedTxt(p, 5), "31UES0000049824");
  EXPECT_EQ(mgrs->ProjectedTxt(p, 7), "31UES0000049824");
  EXPECT_EQ(mgrs->ProjectedTxt(p, 2), "31UES0049");
  EXPECT_EQ(mgrs->ProjectedTxt(p, 0), "31UES");
  EXPECT_EQ(mgrs->ProjectedTxt(p, -1), "31UES");
  EXPECT_EQ(f16->ProjectedTxt(p, 0), "31UES00");
  EXPECT_EQ(f16->ProjectedTxt(p, 1), "31UES04");
  // A place a hair south of the equator: its band and northing are the southern ones.
  EXPECT_EQ(mgrs->ProjectedTxt(Degrees(10, -1e-9)), "32MPE1128099999");
  EXPECT_EQ(georef->ProjectedTxt(p), "NKDG0000000000");
  EXPECT_EQ(georef->ProjectedTxt(p, 2), "NKDG0000");
  EXPECT_EQ(georef->ProjectedTxt(p, 0), "NKDG");
  // The pole lies in the last minute of the last cell.
  EXPECT_EQ(georef->ProjectedTxt(Degrees(3, 90)), "NMDQ0000059999");
  // The digits are cut to the cell that holds the place: four millionths of a degree south of
  // 46 N lie in the last thousandth of a minute below it, not in the cell north of it.
  EXPECT_EQ(georef->ProjectedTxt(Degrees(10.5, 45.999996)), "NKLA3000059999");
  EXPECT_EQ(georef->ProjectedTxt(Degrees(-0.0000001, -0.0000001)), "MFQQ5999959999");
  EXPECT_EQ(georef->Error(), 0);
}

TEST(GridReference, MgrsBandsAndPolarZones) {
  auto mgrs = Grid(kMGRS);
  const struct {
    double lon, lat;
    const char* start;
  } cases[] = {
      {3, 84, "31X"},    {3, 84.001, "Z"},   {-3, 84.001, "Y"}, {3, -80, "31C"},
      {3, -80.001, "B"}, {-3, -80.001, "A"}, {-177, -1, "01M"}, {179.9, 0.5, "60N"},
      {21, 72, "34X"},   {0, 89.9, "Z"},     {-100, -89, "A"},
      // GeoConvert's zones and bands a hair from their lines: a place on a line lies in the zone
      // or band it begins, one short of it in the one before (south of the equator in band M).
      {6, 8, "32P"},     {5.9999999999, 7.9999999999, "31N"}, {-6.0000000001, -8.0000000001, "29L"},
      {10, -1e-9, "32M"}, {180, 10, "01P"},   {-180.000000001, 10, "60P"},
  };
  for (const auto& c : cases) {
    const std::string text = mgrs->ProjectedTxt(Degrees(c.lon, c.lat), 0);
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.lon << " " << c.lat << ": " << text;
  }
}

// Every text names the south-west corner of its cell: at full precision that is within a metre
// and a half of the position itself, in the UTM bands and the polar zones alike.
TEST(GridReference, ForwardThenInverseGivesTheCellCorner) {
  auto mgrs = Grid(kMGRS);
  auto georef = Grid(kGEOREF);
  for (double lat = -89.5; lat < 90; lat += 6.25) {
    for (double lon = -179.5; lon < 180; lon += 13.75) {
      const TGIS_Point p = Degrees(lon, lat);
      const std::string text = mgrs->ProjectedTxt(p);
      ASSERT_FALSE(text.empty()) << lon << " " << lat;
      const TGIS_Point back = mgrs->UnprojectedTxt(text);
      EXPECT_LT(Metres(back, p), 1.5) << lon << " " << lat << ": " << text;
      const std::string ref = georef->ProjectedTxt(p);
      const TGIS_Point cell = georef->UnprojectedTxt(ref);
      // A thousandth of a minute is under two metres.
      EXPECT_LT(Metres(cell, p), 2.5) << lon << " " << lat << ": " << ref;
    }
  }
  EXPECT_EQ(mgrs->Error(), 0);
  EXPECT_EQ(georef->Error(), 0);
}

// The first kilometres of a band, south of the band's corner on the zone's edge, where the row
// letters' 2,000-km cycle is easiest to mistake: GeoConvert's texts and its readings of them (the
// centre of its 1 m cell). Both cut the digits to the metre cell that holds the place, so the
// texts are the same and the places lie within a metre and a half.
TEST(GridReference, TextsJustInsideABandReadBackThere) {
  auto mgrs = Grid(kMGRS);
  const struct {
    double lon, lat;
    const char* text;
    double lonBack, latBack;
  } cases[] = {
      {3, 64.01, "31WEL0000098128", 3.000010226, 64.010000082},
      {-177, 64.005, "01WEL0000097571", -176.999989776, 64.005001557},
      {177, 64.02, "60WWR0000099242", 177.000010230, 64.019997122},
      {-63, 64.001, "20WNR0000097125", -62.999989777, 64.000999144},
      {105, 64.025, "48WWR0000099799", 105.000010232, 64.024995636},
      {-150, 83.999, "06XVU6499928893", -150.000002052, 83.998998239},
  };
  for (const auto& c : cases) {
    const std::string text = mgrs->ProjectedTxt(Degrees(c.lon, c.lat));
    EXPECT_EQ(text, c.text);
    const TGIS_Point back = mgrs->UnprojectedTxt(text);
    EXPECT_LT(Metres(back, Degrees(c.lonBack, c.latBack)), 1.5) << text;
    EXPECT_LT(Metres(back, Degrees(c.lon, c.lat)), 1.5) << text;
    EXPECT_LT(Metres(mgrs->UnprojectedTxt(c.text), Degrees(c.lon, c.lat)), 1.5) << c.text;
  }
  // The 100-km square EL of 31W lies mostly in band V and reaches 2 km into W: its corner.
  auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
  utm->SetZone(31);
  const TGIS_Point square = utm->Unproject({500000, 7000000});
  const TGIS_Point corner = mgrs->UnprojectedTxt("31WEL");
  EXPECT_NEAR(corner.X, square.X, 1e-9);
  EXPECT_NEAR(corner.Y, square.Y, 1e-9);
  EXPECT_EQ(mgrs->Error(), 0);
}

// Band X's row letters name squares up to the pole's northing only; GeoConvert's readings (the
// south-west corner) and refusals. A cap place beyond 180 is wrapped before its text is made.
TEST(GridReference, BandXAndCapsAsGeoConvertReadsThem) {
  auto mgrs = Grid(kMGRS);
  const struct {
    const char* text;
    double lon, lat;  // NaN: refused
  } cases[] = {
      {"01XDV55", -178.4227624679, 71.6456704770},
      {"60XWV1234512345", 178.2093177790, 84.7535166429},
      {"01XAR", NAN, NAN},
      {"01XAV", NAN, NAN},
      {"01XHA", -168.319178215, 71.905108557},
  };
  for (const auto& c : cases) {
    const TGIS_Point p = mgrs->UnprojectedTxt(c.text);
    if (std::isnan(c.lon)) {
      EXPECT_GT(std::fabs(p.X), 1e300) << c.text;
    } else {
      EXPECT_LT(Metres(p, Degrees(c.lon, c.lat)), 0.05) << c.text;
    }
  }
  EXPECT_EQ(mgrs->ProjectedTxt(Degrees(192.27, 89.76)), "YZH9433726037");
  EXPECT_EQ(mgrs->ProjectedTxt(Degrees(200, 85)), "YYN1002221959");
  EXPECT_EQ(Grid(kF16GRS)->ProjectedTxt(Degrees(-200, -85), 1), "BBG87");
}

TEST(GridReference, BlanksAndLowerCaseReadTheSame) {
  auto mgrs = Grid(kMGRS);
  auto georef = Grid(kGEOREF);
  const TGIS_Point compact = mgrs->UnprojectedTxt("31UES0000049825");
  for (const char* text :
       {"3 1 U E S 0 0 0 0 0 4 9 8 2 5", " 31ues 00000 49825 ", "31u es0000049825"}) {
    const TGIS_Point p = mgrs->UnprojectedTxt(text);
    EXPECT_EQ(p.X, compact.X) << text;
    EXPECT_EQ(p.Y, compact.Y) << text;
  }
  // The northing was written to the metre.
  EXPECT_LT(Metres(compact, Degrees(3, 51)), 1);
  const TGIS_Point g = georef->UnprojectedTxt("nk dg 00000 00000");
  EXPECT_NEAR(g.X, 3 * kDeg, 1e-12);
  EXPECT_NEAR(g.Y, 51 * kDeg, 1e-12);
}

TEST(GridReference, ShortTextsNameTheCorner) {
  auto mgrs = Grid(kMGRS);
  auto f16 = Grid(kF16GRS);
  auto georef = Grid(kGEOREF);
  // The 100-km square ES of zone 31U starts at easting 500 km, northing 5,600 km.
  auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
  utm->SetZone(31);
  const TGIS_Point square = utm->Unproject({500000, 5600000});
  const TGIS_Point corner = mgrs->UnprojectedTxt("31UES");
  EXPECT_NEAR(corner.X, square.X, 1e-9);
  EXPECT_NEAR(corner.Y, square.Y, 1e-9);
  // "00" at precision 0 reads as one digit per axis in 10-km units: the same corner.
  const TGIS_Point f = f16->UnprojectedTxt(f16->ProjectedTxt(Degrees(3, 51), 0));
  EXPECT_NEAR(f.X, square.X, 1e-9);
  EXPECT_NEAR(f.Y, square.Y, 1e-9);
  const TGIS_Point cell = georef->UnprojectedTxt("NKDG");
  EXPECT_NEAR(cell.X, 3 * kDeg, 1e-12);
  EXPECT_NEAR(cell.Y, 51 * kDeg, 1e-12);
  const TGIS_Point minutes = georef->UnprojectedTxt("NKDG3015");
  EXPECT_NEAR(minutes.X, 3.5 * kDeg, 1e-12);
  EXPECT_NEAR(minutes.Y, 51.25 * kDeg, 1e-12);
}

TEST(GridReference, BadTextsFail) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {kMGRS, "31UES000004982"},     // odd digit count
      {kMGRS, "31UESX0000049825"},   // three square letters
      {kMGRS, "31UE0000049825"},     // one square letter
      {kMGRS, "31UES00000498250"},   // odd again
      {kMGRS, "31UES000000498250"},  // six digits per axis
      {kMGRS, "31UES00 49x"},        // trailing character
      {kMGRS, "31UIS0000049825"},    // I is no letter of the grid
      {kMGRS, "31OES0000049825"},    // nor O
      {kMGRS, "31"},                 // ends after the zone
      {kMGRS, "QES0000049825"},      // polar letter other than A, B, Y, Z
      // Letters that name no place in their band or zone (GeoConvert refuses each).
      {kMGRS, "31WEA0000098128"},  // row A of zone 31 lies 1,000 km from band W
      {kMGRS, "31WJL0000098128"},  // zone 31 has columns A to H
      {kMGRS, "31WEW0000098128"},  // rows run from A to V
      {kMGRS, "31YEL0000098128"},  // Y is no band of a zone
      {kMGRS, "ZMA0000000000"},    // beyond 84 N east of Greenwich: columns A to J
      {kMGRS, "YKP0000000000"},    // and west of it R to Z
      {kMGRS, "ZAQ0000000000"},    // rows A to P
      {kMGRS, ""},
      {kF16GRS, "31UES0"},
      {kGEOREF, "NKDG00000"},
      {kGEOREF, "NKD0000"},
      {kGEOREF, "NKDGA0000"},
      {kGEOREF, "NKDG000000000000"},
      {kGEOREF, "NKIG"},
      {kGEOREF, "NKDG00-00"},
  };
  for (const auto& c : cases) {
    auto grid = Grid(c.code);
    const TGIS_Point p = grid->UnprojectedTxt(c.text);
    EXPECT_EQ(p.X, GIS_PROJ_INVALID) << c.text;
    EXPECT_EQ(p.Y, GIS_PROJ_INVALID) << c.text;
    EXPECT_EQ(grid->Error(), GIS_PROJ_ERROR_DOMAIN) << c.text;
  }
}

TEST(GridReference, PositionsWithoutReferenceFail) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int code : {kMGRS, kF16GRS}) {
    auto grid = Grid(code);
    EXPECT_EQ(grid->ProjectedTxt({nan, 0.5}, 0), "");
    EXPECT_EQ(grid->Error(), GIS_PROJ_ERROR_DOMAIN);
    auto other = Grid(code);
    EXPECT_EQ(other->ProjectedTxt({std::numeric_limits<double>::infinity(), 0.5}), "");
    EXPECT_EQ(other->Error(), GIS_PROJ_ERROR_DOMAIN);
  }
  auto georef = Grid(kGEOREF);
  EXPECT_EQ(georef->ProjectedTxt({0.1, nan}), "?");
  EXPECT_EQ(georef->Error(), GIS_PROJ_ERROR_DOMAIN);
  auto beyond = Grid(kGEOREF);
  EXPECT_EQ(beyond->ProjectedTxt({0.1, -1.6}), "?");
  EXPECT_EQ(beyond->Error(), GIS_PROJ_ERROR_DOMAIN);
}

TEST(GridReference, AsProjectionsTheyLeavePositionsAlone) {
  for (int code : {kMGRS, kF16GRS, kGEOREF}) {
    auto grid = Grid(code);
    const TGIS_Point p{0.3, -0.4};
    const TGIS_Point f = grid->Project(p), i = grid->Unproject(p);
    EXPECT_EQ(f.X, p.X);
    EXPECT_EQ(f.Y, p.Y);
    EXPECT_EQ(i.X, p.X);
    EXPECT_EQ(i.Y, p.Y);
    EXPECT_TRUE(grid->IsGrid());
  }
}
