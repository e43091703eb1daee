/*
 * Checks the datum transformations to and from WGS 84, first as single objects and then through
 * the global list that owns shared ones. Single objects come from make, which builds one class per
 * method code, and are compared with reference coordinates, with their own inverses and with each
 * other. The definition tests settle when two parameter sets count as the same shift, which is
 * what the list relies on to hand back an existing object instead of adding another. The list test
 * changes global state that outlives it, so its steps depend on their order.
 */
#include "geodesy/datum_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/exception.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;
// Rotations are passed in radians, so 0.554 seconds of arc becomes about 2.686e-6.
constexpr double kArcSec = kDeg / 3600;

// The meaning of a slot depends on the method. For 9603, 9606, 9607 and 9636, a to c are
// translations in metres, d to f rotations in radians and g the scale difference; 9636 adds its
// pivot in h to j. For 9618 and 9619, a is the latitude offset and b the longitude offset in
// radians, and 9618 takes a height in c. Slots left out of a case are zero.
struct Params {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0, i = 0, j = 0;
};

// Builds the object directly, outside the global list, so the caller owns it and no list count
// changes. The tests dereference the result unchecked, so a method needs its own case here before
// it is used in a table.
std::unique_ptr<TGIS_CSTransformAbstract> make(int _method, int _ellipsoid, const Params& _p) {
  // T appears in no parameter and cannot be deduced, which is why the calls below name operator()
  // with its type explicitly.
  const auto build = [&]<class T>() -> std::unique_ptr<TGIS_CSTransformAbstract> {
    return std::make_unique<T>(0, "Test", _ellipsoid, 1, 0, _p.a, _p.b, _p.c, _p.d, _p.e, _p.f,
                               _p.g, _p.h, _p.i, _p.j);
  };
  switch (_method) {
    case 9603: return build.template operator()<TGIS_CSTransformGeocentricTranslations>();
    case 9606: return build.template operator()<TGIS_CSTransformPositionVector7Params>();
    case 9607: return build.template operator()<TGIS_CSTransformCoordinateFrameRotation>();
    case 9618: return build.template operator()<TGIS_CSTransformGeographicalAndHighOffsets>();
    case 9619: return build.template operator()<TGIS_CSTransformGeographicalOffsets>();
    case 9636: return build.template operator()<TGIS_CSTransformMolodenskiBadekas>();
  }
  return nullptr;
}

// The last three values are the pivot in geocentric metres, some 6,362 km from the earth's centre,
// near 67 W and 9 N.
const Params kMolodenskyBadekas{-270.933, 115.599, -360.226, -5.266 * kArcSec, -1.238 * kArcSec,
                                2.381 * kArcSec, -5.109e-6, 2464351.59, -5783466.61, 974809.81};

// Expected values from PROJ, once:
//   cct -d 12 +proj=pipeline +step +proj=cart +ellps=<source> +step +proj=<helmert|molobadekas|..>
//       <parameters> +step +inv +proj=cart +ellps=WGS84
// and for the offsets cct -d 12 +proj=geogoffset +dlat=-18 +dlon=4.4 [+dh=2.5].
TEST(DatumTransform, EachMethodMatchesAnIndependentReference) {
  // The 9606 and 9607 rows differ only in the sign of the rotation and must give the same place:
  // 0.554 seconds about Z adds 0.554 / 3600 = 0.000153888889 degrees to longitude 4. In the 9618
  // row, -18 seconds is -0.005 degrees, taking latitude 50 to 49.995.
  const struct {
    int method;
    int ellipsoid;
    Params p;
    double lon, lat, h;
    double eLon, eLat, eH;
  } cases[] = {
      {9603, 7022, {-89.05, -87.03, -124.56}, 3, 52, 0, 2.998802408573, 51.999175434722,
       38.628951529041},
      {9606, 7043, {0, 0, 4.5, 0, 0, 0.554 * kArcSec, 0.219e-6}, 4, 55, 100, 4.000153888889,
       55.000024884358, 103.217809146270},
      {9607, 7043, {0, 0, 4.5, 0, 0, -0.554 * kArcSec, 0.219e-6}, 4, 55, 100, 4.000153888889,
       55.000024884358, 103.217809146270},
      {9636, 7022, kMolodenskyBadekas, -66, 9.5, 50, -66.001834367410, 9.496837167939,
       29.155952413566},
      {9618, 7030, {-18 * kArcSec, 4.4 * kArcSec, 2.5}, 10, 50, 100, 10.001222222222, 49.995,
       102.5},
      {9619, 7030, {-8.72664625997164e-05, 2.13318019688196e-05}, 10, 50, 100, 10.001222222222,
       49.995, 100},
  };
  for (const auto& c : cases) {
    const auto t = make(c.method, c.ellipsoid, c.p);
    EXPECT_EQ(t->Method(), c.method);
    TGIS_Point3D p{c.lon * kDeg, c.lat * kDeg, c.h, 42};
    // Works in place; M is no part of the shift and has to come through as 42.
    t->ToWGS3D_Ref(p);
    // 1e-10 degrees is about 0.01 mm on the ground.
    EXPECT_NEAR(p.X / kDeg, c.eLon, 1e-10) << c.method;
    EXPECT_NEAR(p.Y / kDeg, c.eLat, 1e-10) << c.method;
    EXPECT_NEAR(p.Z, c.eH, 1e-6) << c.method;
    EXPECT_EQ(p.M, 42);
  }
}

TEST(DatumTransform, InversesReturnThePoint) {
  const struct {
    int method;
    Params p;
    double tolerance;  // metres
  } cases[] = {
      {9603, {-87, -98, -121}, 1e-6},
      {9606, {0, 0, 4.5, 1.1 * kArcSec, -0.7 * kArcSec, 0.554 * kArcSec, 0.219e-6}, 1e-6},
      {9607, {601.705, 84.263, 485.227, -4.7354 * kArcSec, -1.3145 * kArcSec, -5.393 * kArcSec,
              -2.3887e-6}, 1e-6},
      {9618, {1e-5, -2e-5, 3}, 1e-6},
      {9619, {1e-5, -2e-5}, 1e-6},
      // The reverse of this method is only a first-order one: sub-millimetre near the pivot,
      // centimetres on the far side of the earth.
      {9636, kMolodenskyBadekas, 3e-2},
  };
  for (const auto& c : cases) {
    const auto t = make(c.method, 7022, c.p);
    // The second place lies close to the Molodensky-Badekas pivot and the third far from it, so
    // both ends of that method's reverse error are covered.
    for (const TGIS_Point3D start :
         {TGIS_Point3D{3 * kDeg, 52 * kDeg, 0, 0}, TGIS_Point3D{-66 * kDeg, 9.5 * kDeg, 50, 0},
          TGIS_Point3D{170 * kDeg, -80 * kDeg, 3000, 0}}) {
      const TGIS_Point3D back = t->FromWGS3D(t->ToWGS3D(start));
      // Turns radians into metres with a rough earth radius. The longitude difference is not
      // reduced by the cosine of the latitude, so at 80 S an east-west error counts nearly six
      // times its length, and the tolerances apply to that larger figure.
      const double metres = 6.4e6 * std::hypot(back.X - start.X, back.Y - start.Y);
      EXPECT_LT(metres, c.tolerance) << c.method;
      EXPECT_NEAR(back.Z, start.Z, c.tolerance) << c.method;
    }
  }
}

TEST(DatumTransform, ConventionsAgreeWhereTheDefinitionsAgree) {
  const TGIS_Point3D p{0.3, 0.9, 120, 0};
  const auto translation = make(9603, 7004, {10, -20, 30});
  // With no rotation and no scale the seven-parameter method reduces to the plain translation.
  const auto noRotation = make(9606, 7004, {10, -20, 30});
  const TGIS_Point3D a = translation->ToWGS3D(p);
  const TGIS_Point3D b = noRotation->ToWGS3D(p);
  EXPECT_NEAR(a.X, b.X, 1e-15);
  EXPECT_NEAR(a.Y, b.Y, 1e-15);
  EXPECT_NEAR(a.Z, b.Z, 1e-8);

  const Params pv{10, -20, 30, 1e-5, -2e-5, 3e-5, 1e-6};
  // Only the rotations change sign between the two conventions; translations and scale keep
  // theirs.
  const Params cf{10, -20, 30, -1e-5, 2e-5, -3e-5, 1e-6};
  const TGIS_Point3D c = make(9606, 7004, pv)->ToWGS3D(p);
  const TGIS_Point3D d = make(9607, 7004, cf)->ToWGS3D(p);
  EXPECT_NEAR(c.X, d.X, 1e-15);
  EXPECT_NEAR(c.Y, d.Y, 1e-15);
  EXPECT_NEAR(c.Z, d.Z, 1e-8);
}

TEST(DatumTransform, EquivalenceOfDefinitions) {
  const auto pv = make(9606, 7004, {10, -20, 30, 1e-5, -2e-5, 3e-5, 1e-6});
  const auto tr = make(9603, 7004, {10, -20, 30});
  const auto offsets = make(9619, 7004, {1e-5, 2e-5});
  // A translation 0.05 mm off still matches, 1 mm off does not. A scale or rotation that differs
  // by 1e-9 also separates two definitions, as it moves a point on the surface by about 6 mm.
  // Across methods the comparison is by effect: 9607 matches 9606 once its rotations are negated,
  // and 9606 without rotation or scale matches 9603.
  const struct {
    // Borrowed from the unique_ptrs above, which must outlive the table.
    const TGIS_CSTransformAbstract* t;
    int method, ellipsoid;
    Params p;
    bool equivalent;
  } cases[] = {
      {pv.get(), 9606, 7004, {10.00005, -20, 30, 1e-5, -2e-5, 3e-5, 1e-6}, true},
      {pv.get(), 9606, 7004, {10.001, -20, 30, 1e-5, -2e-5, 3e-5, 1e-6}, false},
      {pv.get(), 9606, 7022, {10, -20, 30, 1e-5, -2e-5, 3e-5, 1e-6}, false},
      {pv.get(), 9606, 7004, {10, -20, 30, 1e-5, -2e-5, 3e-5, 1.001e-6}, false},
      {pv.get(), 9607, 7004, {10, -20, 30, -1e-5, 2e-5, -3e-5, 1e-6}, true},
      {pv.get(), 9607, 7004, {10, -20, 30, 1e-5, -2e-5, 3e-5, 1e-6}, false},
      {pv.get(), 9603, 7004, {10, -20, 30}, false},
      {tr.get(), 9606, 7004, {10, -20, 30}, true},
      {tr.get(), 9607, 7004, {10, -20, 30, 0, 0, 1e-9}, false},
      {tr.get(), 9636, 7004, {10, -20, 30}, false},
      {offsets.get(), 9619, 7004, {1e-5, 2e-5}, true},
      // Offsets are angles: 5e-5 rad (300 m) apart is not the same shift.
      {offsets.get(), 9619, 7004, {6e-5, 2e-5}, false},
  };
  for (const auto& c : cases) {
    const Params& p = c.p;
    EXPECT_EQ(c.t->IsEquivalent(c.method, c.ellipsoid, false, 0, p.a, p.b, p.c, p.d, p.e, p.f, p.g,
                                p.h, p.i, p.j),
              c.equivalent)
        << c.t->Method() << " vs " << c.method;
  }
  // These two calls differ only in the number after the flag: 5 is refused, while the 0 that make
  // passes to the constructor is accepted.
  EXPECT_FALSE(tr->IsEquivalent(9603, 7004, true, 5, 10, -20, 30, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(tr->IsEquivalent(9603, 7004, true, 0, 10, -20, 30, 0, 0, 0, 0, 0, 0, 0));

  // 5e-5 is nothing as metres but about 300 m as an angular offset.
  EXPECT_TRUE(TGIS_CSTransformAbstract::IsNullShift(9603, 5e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(TGIS_CSTransformAbstract::IsNullShift(9619, 5e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  // The size of an offset counts, whatever its sign.
  EXPECT_FALSE(TGIS_CSTransformAbstract::IsNullShift(9618, 0, -5e-5, 0, 0, 0, 0, 0, 0, 0, 0));
  // 5e-11 rad is about 0.3 mm on the ground, small enough to be no shift; the 2e-10 rad rotation
  // below, about 1.3 mm, is already one.
  EXPECT_TRUE(TGIS_CSTransformAbstract::IsNullShift(9619, 5e-11, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(TGIS_CSTransformAbstract::IsNullShift(9606, 0, 0, 0, 0, 0, 2e-10, 0, 0, 0, 0));
}

TEST(DatumTransform, InverseMatrix) {
  // The determinant is 24 - 0.5 + 3.5 = 27, well away from singular.
  const TGIS_Matrix m{{{2, 0.5, -1}, {0.25, 3, 0}, {1, -2, 4}}};
  const TGIS_Matrix inv = GisInverseMatrix(m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      // Multiplying back to the identity checks the inverse without a table of expected values.
      for (int k = 0; k < 3; ++k) sum += m[r][k] * inv[k][c];
      EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-15);
    }
  // The second row is twice the first, so there is no inverse; the answer is a matrix of zeros,
  // not an exception or infinities.
  const TGIS_Matrix singular = GisInverseMatrix({{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}});
  for (const auto& row : singular)
    for (double v : row) EXPECT_EQ(v, 0);
}

TEST(DatumTransform, MissingEllipsoidRaises) {
  try {
    TGIS_CSTransformGeocentricTranslations t(0, "X", 7999, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0);
    // Reached only if the constructor accepts the unknown ellipsoid, which would otherwise let the
    // test pass silently.
    FAIL();
  } catch (const EGIS_Exception& e) {
    EXPECT_STREQ(e.what(), "0200 Ellipsoid \"7999\" not found.");
    EXPECT_EQ(e.RefCode(), 7999);
  }
}

TEST(DatumTransformList, AddFixAndPrepare) {
  TGIS_CSTransformList* list = GisCSTransformList();
  // The list is shared by the whole process, so counts are compared with this starting value and
  // not with a fixed number.
  const int before = list->Count();
  // An unsupported method yields null, whereas an unknown ellipsoid throws; neither may leave an
  // entry behind.
  EXPECT_EQ(list->Add(-1, "Nine_Six_Zero_Four", 9604, 7022, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0),
            nullptr);
  EXPECT_EQ(list->Prepare(-1, "", 9604, 7022, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_THROW(list->Add(-1, "No_Ellipsoid", 9603, 7999, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0),
               EGIS_Exception);
  EXPECT_EQ(list->Count(), before);
  EXPECT_EQ(list->ByWKT("No_Ellipsoid"), nullptr);

  TGIS_CSTransformAbstract* pv = list->Add(-1, "Test_PV_to_WGS_84", 9606, 7004, 1, 1234, 11, 22,
                                           33, 1e-6, 2e-6, 3e-6, 4e-6, 0, 0, 0);
  ASSERT_NE(pv, nullptr);
  // No code or name is given, so the match is by definition: the negated rotations under 9607
  // describe the shift just added as 9606, and that object is returned.
  EXPECT_EQ(list->Prepare(0, "", 9607, 7004, 1, 1234, 11, 22, 33, -1e-6, -2e-6, -3e-6, 4e-6, 0, 0,
                          0),
            pv);

  TGIS_CSTransformAbstract* first =
      list->Prepare(0, "", 9603, 7022, 1, 0, 1.5, 2.5, 3.5, 0, 0, 0, 0, 0, 0, 0);
  TGIS_CSTransformAbstract* second =
      list->Prepare(0, "", 9603, 7022, 1, 0, 4.5, 5.5, 6.5, 0, 0, 0, 0, 0, 0, 0);
  // The first unnamed entry takes the plain name and the next a numbered suffix, so the plain name
  // must still be free when this test starts.
  EXPECT_EQ(first->WKT(), "Custom_Transformation_to_WGS_84");
  EXPECT_EQ(second->WKT(), "Custom_Transformation_to_WGS_84_1");
  EXPECT_GT(second->EPSG(), first->EPSG());
  EXPECT_GT(first->EPSG(), 7000000);
  // The same definition again finds the first object instead of creating a third.
  EXPECT_EQ(list->Prepare(0, "", 9603, 7022, 1, 0, 1.5, 2.5, 3.5, 0, 0, 0, 0, 0, 0, 0), first);
  // A name that already ends in "to WGS 84", here in mixed case, is kept as given.
  EXPECT_EQ(list->Prepare(-1, "My_TO_wgs_84", 9603, 7022, 1, 0, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0)->WKT(),
            "My_TO_wgs_84");

  // A correction keeps the object and computes with the new parameters.
  const TGIS_Point3D p{0.1, 0.8, 0, 0};
  TGIS_CSTransformAbstract* fixed =
      list->Fix(first->EPSG(), "Corrected", 9603, 7022, 1, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(fixed, first);
  EXPECT_EQ(first->A(), 100);
  const TGIS_Point3D expected = make(9603, 7022, {100})->ToWGS3D(p);
  // Exact equality is intended: the corrected object must compute just as a freshly built one
  // does, with nothing left of its old parameters.
  EXPECT_EQ(first->ToWGS3D(p).X, expected.X);
  EXPECT_EQ(list->ByWKT("Corrected"), first);

  // A correction to another method computes with that method from then on, both ways.
  list->Fix(first->EPSG(), "Corrected", 9606, 7022, 1, 0, 100, 0, 0, 0, 0, 2e-5, 1e-5, 0, 0, 0);
  EXPECT_EQ(first->Method(), 9606);
  const auto seven = make(9606, 7022, {100, 0, 0, 0, 0, 2e-5, 1e-5});
  EXPECT_EQ(first->ToWGS3D(p).X, seven->ToWGS3D(p).X);
  EXPECT_EQ(first->ToWGS3D(p).Y, seven->ToWGS3D(p).Y);
  EXPECT_EQ(first->FromWGS3D(p).X, seven->FromWGS3D(p).X);
  // Shows that the rotation and scale do move X; without that, the equalities above could hold
  // even if the old method were still in use.
  EXPECT_NE(seven->ToWGS3D(p).X, expected.X);
}

}  // namespace
