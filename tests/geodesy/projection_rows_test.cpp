// Checks every projection registry row gets: a forward/inverse round trip inside the validity
// extent, non-finite input refused with 100, copies of the prototype's own class converting
// alike, and the parameter record carrying a configuration from one object to another.

#include "geodesy/projection_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kBessel = 7004;

std::string RowName(const testing::TestParamInfo<geodesy::ProjectionRow>& _info) {
  return std::string(_info.param.name) + "_" + std::to_string(_info.param.code);
}

// A configured working copy: Bessel 1841, a false origin that differs from the defaults and,
// for a zoned class, a zone.
std::unique_ptr<TGIS_CSProjAbstract> Configured(const geodesy::ProjectionRow& _row) {
  auto prj = GisCSProjList()->ByEPSG(_row.code)->CreateCopy();
  prj->SetZone(31);
  prj->SetFalseEasting(prj->FalseEasting() + 1000);
  prj->SetFalseNorthing(prj->FalseNorthing() + 2000);
  prj->SetDatum(GisCSDatumList()->Prepare(0, "", kBessel, 0));
  return prj;
}

// Geographic points near the validity origin (radians), where the series of every class invert
// each other well, or near the middle of the validity extent when the origin lies at its edge;
// with a height for the geocentric pseudo-projection. (The middle of a whole-world extent can
// fall on a line where an inverse is ill-conditioned, as the two-point projection's control line.)
std::vector<TGIS_Point3D> SamplePoints(const TGIS_CSProjAbstract& _prj) {
  const TGIS_Extent& e = _prj.ValidityExtentWGS();
  const TGIS_Point& o = _prj.ValidityOriginWGS();
  const double w = e.XMax - e.XMin, h = e.YMax - e.YMin;
  const bool originInside = o.X - 0.02 * w > e.XMin && o.X + 0.02 * w < e.XMax &&
                            o.Y - 0.02 * h > e.YMin && o.Y + 0.02 * h < e.YMax;
  const double cx = originInside ? o.X : e.XMin + w / 2, cy = originInside ? o.Y : e.YMin + h / 2;
  std::vector<TGIS_Point3D> points;
  for (double fx : {-0.02, 0.0, 0.02})
    for (double fy : {-0.02, 0.02})
      points.push_back({cx + fx * w, cy + fy * h, _prj.IsXYZ() ? 250.0 : 0.0, 0});
  return points;
}

void ExpectSameGeographic(const TGIS_Point3D& _got, const TGIS_Point3D& _want) {
  EXPECT_NEAR(std::remainder(_got.X - _want.X, 2 * std::numbers::pi) * std::cos(_want.Y), 0, 1e-8);
  EXPECT_NEAR(_got.Y, _want.Y, 1e-8);
  EXPECT_NEAR(_got.Z, _want.Z, 1e-4);
}

class ProjectionRows : public testing::TestWithParam<geodesy::ProjectionRow> {};

}  // namespace

namespace geodesy {

void PrintTo(const ProjectionRow& _row, std::ostream* _os) { *_os << _row.name; }

}  // namespace geodesy

TEST_P(ProjectionRows, RoundTripInsideValidityExtent) {
  auto prj = Configured(GetParam());
  if (!prj->IsRevertible() || prj->IsGrid()) GTEST_SKIP() << "no inverse";
  for (const TGIS_Point3D& p : SamplePoints(*prj)) {
    const TGIS_Point3D xy = prj->Project3D(p);
    ASSERT_EQ(prj->Error(), 0) << p.X << " " << p.Y;
    ASSERT_TRUE(std::isfinite(xy.X) && std::isfinite(xy.Y)) << p.X << " " << p.Y;
    const TGIS_Point3D back = prj->Unproject3D(xy);
    ASSERT_EQ(prj->Error(), 0) << xy.X << " " << xy.Y;
    ExpectSameGeographic(back, p);
  }
}

TEST_P(ProjectionRows, NonFiniteInputFails) {
  auto prj = Configured(GetParam());
  const TGIS_Point3D bad[] = {{kNaN, 0.5, 0, 0}, {0.1, kInf, 0, 0}, {-kInf, kNaN, 0, 0}};
  for (const TGIS_Point3D& p : bad) {
    const TGIS_Point3D fwd = prj->Project3D(p);
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN);
    EXPECT_EQ(fwd.X, GIS_PROJ_INVALID);
    EXPECT_EQ(fwd.Y, GIS_PROJ_INVALID);
    const TGIS_Point3D inv = prj->Unproject3D(p);
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN);
    EXPECT_EQ(inv.X, GIS_PROJ_INVALID);
    EXPECT_EQ(inv.Y, GIS_PROJ_INVALID);
  }
}

TEST_P(ProjectionRows, CopyIsOfThePrototypesClassAndConvertsAlike) {
  const TGIS_CSProjAbstract* proto = GisCSProjList()->ByEPSG(GetParam().code);
  auto first = proto->CreateCopy();
  auto second = first->CreateCopy();
  // Named first: typeid of an operator* call is evaluated, which clang warns of.
  const auto &firstCopy = *first, &secondCopy = *second, &original = *proto;
  EXPECT_EQ(typeid(firstCopy), typeid(original));
  EXPECT_EQ(typeid(secondCopy), typeid(original));
  EXPECT_EQ(second->EPSG(), proto->EPSG());
  EXPECT_EQ(second->WKT(), proto->WKT());
  for (const TGIS_Point3D& p : SamplePoints(*first)) {
    const TGIS_Point3D a = first->Project3D(p);
    const TGIS_Point3D b = second->Project3D(p);
    EXPECT_EQ(first->Error(), second->Error());
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
  }
}

TEST_P(ProjectionRows, ParameterRecordCarriesTheConfiguration) {
  auto original = Configured(GetParam());
  const TGIS_CSProjParameters record = original->Parameters();
  auto other = GisCSProjList()->ByEPSG(GetParam().code)->CreateCopy();
  other->SetParameters(record);
  other->SetDatum(original->Datum());
  const TGIS_CSProjParameters back = other->Parameters();
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
    const auto p = static_cast<TGIS_CSProjParameter>(i);
    const double want = record.Get(p), got = back.Get(p);
    EXPECT_TRUE((std::isnan(want) && std::isnan(got)) || want == got) << "parameter " << i;
  }
  for (const TGIS_Point3D& p : SamplePoints(*original)) {
    const TGIS_Point3D a = original->Project3D(p);
    const TGIS_Point3D b = other->Project3D(p);
    EXPECT_EQ(original->Error(), other->Error());
    EXPECT_DOUBLE_EQ(a.X, b.X);
    EXPECT_DOUBLE_EQ(a.Y, b.Y);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ProjectionRows, testing::ValuesIn(geodesy::ProjectionRows()),
                         RowName);
