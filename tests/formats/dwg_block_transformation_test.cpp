/*
 * Checks how points are carried from an entity's own axes into the drawing, alone and through
 * block inserts. An insert is entered by saving the current insert matrix, preparing the new one
 * and combining it with the saved one. The entity matrix is prepared after that, before a point is
 * transformed, and putting the saved matrix back leaves the insert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "formats/vector/dwg/dwg_transformation.h"

namespace {

// The tolerance absorbs rounding, as cos(pi / 2) is not exactly 0 in doubles; M is not compared.
void ExpectPoint(const TGIS_Point3D& _p, double _x, double _y, double _z) {
  EXPECT_NEAR(_p.X, _x, 1e-12);
  EXPECT_NEAR(_p.Y, _y, 1e-12);
  EXPECT_NEAR(_p.Z, _z, 1e-12);
}

TEST(DwgBlockTransformation, ExtrusionSetsTheEntityAxes) {
  TDWG_Transformation t;
  t.PrepareMatrix({0, 0, 1});
  ExpectPoint(t.TransformPtg(TDWG_3D{1, 2, 3}), 1, 2, 3);

  t.PrepareMatrix({0, 0, -1});
  // Here x is (0, 1, 0) x N = (-1, 0, 0) and y stays (0, 1, 0), so x and z change sign.
  ExpectPoint(t.TransformPtg(TDWG_3D{1, 2, 3}), -1, 2, -3);

  // Below 1/64 from the z axis the x axis comes from (0, 1, 0) x N, which points along +x.
  t.PrepareMatrix({0.01, 0, 1});
  EXPECT_GT(t.arTransform[0][0], 0.99);
  // Farther away it comes from (0, 0, 1) x N: for N = (1, 0, 0) that is (0, 1, 0).
  t.PrepareMatrix({1, 0, 0});
  ExpectPoint(t.TransformPtg(TDWG_2D{1, 0}), 0, 1, 0);
}

TEST(DwgBlockTransformation, FourDimensionalPointsCarryTheFourthColumnAsM) {
  TDWG_Transformation t;
  t.PrepareMatrix({0, 0, 1});
  EXPECT_EQ(t.TransformPtg(TDWG_4D{1, 2, 3, 9}).M, 1.0);
  EXPECT_EQ(t.TransformPtg(TDWG_3D{1, 2, 3}).M, 0.0);
}

TEST(DwgBlockTransformation, InsertScalesRotatesAndMovesAroundTheBasePoint) {
  TDWG_Transformation t;
  const TDWG_Matrix saved = t.GetTransformInsert();
  t.PrepareMatrixInsert({{0, 0, 1}, {2, 2, 2}, std::numbers::pi / 2, {10, 0, 0}, {}});
  t.TransformInsert({1, 0, 0}, saved);
  t.PrepareMatrix({0, 0, 1});
  // Less the base point this is (1, 0, 0), scaled (2, 0, 0), turned (0, 2, 0), moved (10, 2, 0).
  ExpectPoint(t.TransformPtg(TDWG_3D{2, 0, 0}), 10, 2, 0);
  t.SetTransformInsert(saved);
  EXPECT_EQ(t.inInsert, 0);
  EXPECT_EQ(t.arTransformInsert, saved);
}

TEST(DwgBlockTransformation, NestedInsertsComposeInnermostFirst) {
  TDWG_Transformation t;
  const auto placeAlone = [&t]() {
    // Saved at call time, so the lambda returns to whichever level it was called from.
    const TDWG_Matrix saved = t.GetTransformInsert();
    t.PrepareMatrixInsert({{0, 0, 1}, {1, 1, 1}, 0, {5, 5, 0}, {}});
    t.TransformInsert({0, 0, 0}, saved);
    t.PrepareMatrix({0, 0, 1});
    const TGIS_Point3D p = t.TransformPtg(TDWG_3D{1, 0, 0});
    t.SetTransformInsert(saved);
    return p;
  };
  const TGIS_Point3D alone = placeAlone();

  const TDWG_Matrix outerSaved = t.GetTransformInsert();
  t.PrepareMatrixInsert({{0, 0, 1}, {1, 1, 1}, 0, {100, 0, 0}, {}});
  t.TransformInsert({0, 0, 0}, outerSaved);
  EXPECT_EQ(t.inInsert, 1);
  const TGIS_Point3D nested = placeAlone();
  EXPECT_EQ(t.inInsert, 1);
  t.SetTransformInsert(outerSaved);

  // Alone the point lands on (6, 5, 0), nested on (106, 5, 0).
  ExpectPoint(nested, alone.X + 100, alone.Y, alone.Z);
  EXPECT_EQ(t.inInsert, 0);
  EXPECT_EQ(t.arTransformInsert, outerSaved);
}

}  // namespace
