// The shape nearest to a click: points win by three pixels, a polygon holding the point counts
// at the precision, exclusions, hidden shapes, ties and the label fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawing/labels_area.h"
#include "shapes/draw_context.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_point.h"
#include "tests/vector/memory_layer.h"
#include "tests/viewer/test_layer.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Gathers what LocateEx returns and its three output values, so that a test can check one search
// as a whole.
struct Located {
  TGIS_Shape* shape;
  double dist;
  int part;
  TGIS_Point proj;
};

// A _uid of -1 excludes no shape; any other value names the one shape the search must pass over.
Located Locate(TGIS_LayerVector& _layer, TGIS_Point _at, double _prec, int _uid = -1,
               bool _visible = true) {
  // The distance starts at 0, so the 1.7e308 expected after a miss can only have been written by
  // LocateEx.
  Located r{nullptr, 0, -1, {}};
  r.shape = _layer.LocateEx(_at, _prec, _uid, r.dist, r.part, r.proj, _visible);
  return r;
}

TEST(LayerLocate, APointBeatsALineAtTheSameDistance) {
  TestViewer viewer;
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetName("shapes");
  AddPath(*owned, gisShapeTypeArc, {{-10, -2}, {10, -2}});
  TGIS_Shape* point = AddPoint(*owned, 0, 2);
  AddPath(*owned, gisShapeTypeArc, {{-10, -3}, {10, -3}});  // farther, found after the point
  // The viewer takes over the layer object itself, so the point taken before the move stays
  // usable.
  MemoryLayer* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
  viewer.SetRestrictedDrag(false);
  viewer.SetZoom(1);
  // The advantage of points is counted in pixels, which depend on the zoom; the test stops here if
  // the viewer did not take the zoom asked for.
  ASSERT_DOUBLE_EQ(viewer.Zoom(), 1);
  const Located r = Locate(*layer, {0, 0}, 5);
  EXPECT_EQ(r.shape ? r.shape->Uid() : -1, point->Uid());
  EXPECT_DOUBLE_EQ(r.dist, 2);
  EXPECT_EQ(r.part, 0);
  EXPECT_DOUBLE_EQ(r.proj.Y, 2);

  // Excluding the point gives the next nearest, the first line; out of reach, nothing.
  EXPECT_EQ(Locate(*layer, {0, 0}, 5, point->Uid()).shape->Uid(), 1);
  // The nearest shape is 48 away against a reach of 5. A miss gives no shape, a huge distance and
  // the clicked point itself as the projection.
  const Located none = Locate(*layer, {0, 50}, 5);
  EXPECT_EQ(none.shape, nullptr);
  EXPECT_EQ(none.dist, 1.7e308);
  EXPECT_DOUBLE_EQ(none.proj.Y, 50);
}

TEST(LayerLocate, InsideAPolygonFarFromItsEdgesGivesThePolygonAtThePrecision) {
  TestViewer viewer;
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetName("areas");
  AddPath(*owned, gisShapeTypePolygon, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
  MemoryLayer* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
  viewer.SetRestrictedDrag(false);
  viewer.SetZoom(1);
  // The centre is 50 from every edge, ten times the reach, so only holding the point can make the
  // polygon an answer. It then counts as 4.75 away, just under the precision.
  const Located r = Locate(*layer, {50, 50}, 5);
  ASSERT_NE(r.shape, nullptr);
  EXPECT_EQ(r.shape->Uid(), 1);
  EXPECT_NEAR(r.dist, 5 * 0.95, 1e-12);
}

TEST(LayerLocate, HiddenShapesCountOnlyWithoutTheVisibleFlagAndTiesGoToTheLater) {
  MemoryLayer layer;
  TGIS_Shape* first = AddPoint(layer, 0, 1);
  TGIS_Shape* second = AddPoint(layer, 0, -1);
  // Both points are 1 away, so only the order of adding decides between them.
  EXPECT_EQ(Locate(layer, {0, 0}, 5).shape, second);
  second->SetIsHidden(true);
  EXPECT_EQ(Locate(layer, {0, 0}, 5).shape, first);
  EXPECT_EQ(Locate(layer, {0, 0}, 5, -1, false).shape, second);
  // Without a viewer points rank at 0.9 of their distance.
  EXPECT_DOUBLE_EQ(Locate(layer, {0, 0}, 5).dist, 1);
}

TEST(LayerLocate, ALabelUnderThePointNamesItsShape) {
  TestViewer viewer;
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetName("labelled");
  AddPoint(*owned, 0, 0);
  TGIS_Shape* far = AddPoint(*owned, 100, 100);
  MemoryLayer* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
  viewer.SetRestrictedDrag(false);
  viewer.SetZoom(1);
  // The label of the far point covers (40..60, 40..60).
  viewer.LabelsReg().AllocateEx({40, 40}, {60, 40}, {60, 60}, {40, 60},
                                shapes::LayerIdentity(static_cast<shapes::ShapeLayer*>(layer)),
                                far->Uid());
  // Both points are about 70.7 away, far beyond the reach of 5, so the answer can only come from
  // the label. The distance is still measured to the shape, not to its label, and may therefore
  // exceed the precision.
  const Located r = Locate(*layer, {50, 50}, 5);
  ASSERT_NE(r.shape, nullptr);
  EXPECT_EQ(r.shape->Uid(), far->Uid());
  EXPECT_NEAR(r.dist, std::hypot(50, 50), 1e-9);
  // Only the visible search asks the labels.
  EXPECT_EQ(Locate(*layer, {50, 50}, 5, -1, false).shape, nullptr);
}

TEST(LayerLocate, AComplexShapeAnswersForItsMembers) {
  MemoryLayer layer;
  layer.SetSupportedShapes(TGIS_ShapeSet{gisShapeTypePoint, gisShapeTypeArc, gisShapeTypePolygon,
                                         gisShapeTypeComplex});
  TGIS_Shape* shape = layer.CreateShape(gisShapeTypeComplex);
  auto& complex = dynamic_cast<TGIS_ShapeComplex&>(*shape);
  auto member = std::make_unique<TGIS_ShapePoint>();
  member->AddPart();
  member->AddPoint({3, 4});
  complex.AddShape(std::move(member));
  // The member's extent must have reached the layer through the complex shape; if it has not, the
  // test ends before searching.
  ASSERT_FALSE(GisIsEmptyExtent(layer.Extent()));
  // The member at (3, 4) is 5 from the origin, and the shape given back is the complex one that
  // owns it, not the member.
  const Located r = Locate(layer, {0, 0}, 10);
  EXPECT_EQ(r.shape, shape);
  EXPECT_DOUBLE_EQ(r.dist, 5);
}

}  // namespace
