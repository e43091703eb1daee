#include <gtest/gtest.h>

#include <numbers>

#include "crs/coordinate_system.h"
#include "styling/params_list.h"
#include "tests/viewer/test_layer.h"

namespace {

// Moves points by a fixed offset.
class ShiftTransform : public TGIS_Transform {
 public:
  ShiftTransform() { bActive = true; }
  bool MustSave() const override { return false; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X += 100;
    _ptg.Y += 200;
  }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X -= 100;
    _ptg.Y -= 200;
  }
  void SaveToFile(const std::string&) override {}
};

}  // namespace

TEST(LayerProjection, LayerSystemIntoTheViewerSystem) {
  TestViewer viewer;
  viewer.SetCSByEPSG(23031);
  TestLayer* layer = viewer.AddLayer("ed50", {1, 52, 2, 53});
  layer->SetCSByEPSG(4230);
  // cs2cs EPSG:4230 EPSG:23031 gives the same to the millimetre.
  const TGIS_Point projected = layer->Project({1.6, 52.5});
  EXPECT_NEAR(projected.X, 404961.553, 0.01);
  EXPECT_NEAR(projected.Y, 5817695.114, 0.01);
  const TGIS_Point back = layer->Unproject(projected);
  EXPECT_NEAR(back.X, 1.6, 1e-9);
  EXPECT_NEAR(back.Y, 52.5, 1e-9);

  // The projected extent holds the images of the layer extent's corners.
  const TGIS_Extent& e = layer->ProjectedExtent();
  for (const TGIS_Point corner :
       {TGIS_Point{1, 52}, TGIS_Point{1, 53}, TGIS_Point{2, 52}, TGIS_Point{2, 53}})
    EXPECT_TRUE(GisIsPointInsideExtent(layer->Project(corner), e));
  EXPECT_TRUE(GisExtentsEqual(viewer.Extent(), e));
}

TEST(LayerProjection, SameOrUnknownSystemsLeavePointsAlone) {
  TestViewer viewer;
  viewer.SetCSByEPSG(23031);
  TestLayer* unknown = viewer.AddLayer("unknown", {0, 0, 10, 10});
  TestLayer* same = viewer.AddLayer("same", {0, 0, 10, 10});
  same->SetCSByEPSG(23031);
  for (TestLayer* layer : {unknown, same}) {
    const TGIS_Point p = layer->Project({500000, 5800000});
    EXPECT_EQ(p.X, 500000);
    EXPECT_EQ(p.Y, 5800000);
  }
}

TEST(LayerProjection, TransformAppliesEvenWithoutAViewerButIsUndoneOnlyWithOne) {
  TestLayer layer;
  layer.SetTransform(std::make_unique<ShiftTransform>());
  const TGIS_Point forward = layer.Project({1, 2});
  EXPECT_EQ(forward.X, 101);
  EXPECT_EQ(forward.Y, 202);
  const TGIS_Point backward = layer.Unproject({101, 202});
  EXPECT_EQ(backward.X, 101);

  TestViewer viewer;
  TestLayer* listed = viewer.AddLayer("t", {0, 0, 10, 10});
  listed->SetTransform(std::make_unique<ShiftTransform>());
  EXPECT_EQ(listed->Unproject({101, 202}).X, 1);
  EXPECT_TRUE(GisExtentsEqual(listed->ProjectedExtent(), {100, 200, 110, 210}));
}

TEST(LayerProjection, RotationTurnsPointsAndRenewsTheProjectedExtent) {
  TestViewer viewer;
  TestLayer* layer = viewer.AddLayer("a", {0, 0, 2, 1});
  EXPECT_TRUE(GisExtentsEqual(layer->ProjectedExtent(), {0, 0, 2, 1}));
  viewer.SetRotationAngle(std::numbers::pi / 2);
  const TGIS_Extent& turned = layer->ProjectedExtent();
  EXPECT_NEAR(turned.YMin, -2, 1e-12);
  EXPECT_NEAR(turned.XMax, 1, 1e-12);
  const TGIS_Point p = layer->Project({1, 0});
  EXPECT_NEAR(p.X, 0, 1e-12);
  EXPECT_NEAR(p.Y, -1, 1e-12);
  const TGIS_Point back = layer->Unproject(p);
  EXPECT_NEAR(back.X, 1, 1e-12);
  EXPECT_NEAR(back.Y, 0, 1e-12);
}

TEST(LayerProjection, PaintExtent) {
  TestViewer viewer;
  TestLayer* layer = viewer.AddLayer("a", {0, 0, 1000, 1000});
  viewer.SetZoom(2);
  viewer.SetViewport(100, 100);
  const TGIS_Extent clip = layer->ScreenClipExtent({});
  EXPECT_TRUE(GisExtentsEqual(clip, {100, 700, 300, 900}));
  const TGIS_Extent incremental = layer->PaintExtent({});
  EXPECT_TRUE(GisExtentsEqual(incremental, {100 - 256, 700 - 256, 300 + 256, 900 + 256}));
  // A full paint draws no more than the viewer's extent.
  viewer.SetViewport(-50, -50);
  viewer.SetFullPaint(true);
  EXPECT_TRUE(GisExtentsEqual(layer->PaintExtent({}), {0, 850, 150, 1000}));
  TestLayer alone;
  EXPECT_TRUE(GisExtentsEqual(alone.PaintExtent({1, 2, 3, 4}), {1, 2, 3, 4}));
}

TEST(LayerProjection, SectionsTakenByZoomScaleAndStyle) {
  TestViewer viewer;
  TestLayer* layer = viewer.AddLayer("a", {0, 0, 1000, 1000});
  TGIS_ParamsList& list = layer->ParamsList();
  for (int i = 0; i < 4; ++i) list.Add();
  list.getItem(1).SetMinZoom(-2);     // at least 2 pixels per map unit
  list.getItem(2).SetMaxScale(1e-6);  // a scale range
  list.getItem(3).SetStyle("night");
  list.getItem(4).SetMinScale(1e-9);

  viewer.SetZoom(1);
  layer->PrepareParamsCache("");
  std::vector<int32_t> taken;
  for (const auto& entry : layer->ParamsCache()) taken.push_back(entry.second);
  EXPECT_EQ(taken, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(list.Selected(), 0);

  viewer.SetZoom(3);
  layer->PrepareParamsCache("");
  taken.clear();
  for (const auto& entry : layer->ParamsCache()) taken.push_back(entry.second);
  EXPECT_EQ(taken, (std::vector<int32_t>{0, 1, 4}));

  layer->PrepareParamsCache("NIGHT");
  ASSERT_EQ(layer->ParamsCache().size(), 1u);
  EXPECT_EQ(layer->ParamsCache()[0].second, 3);
}

TEST(LayerProjection, SelectingACachedSectionCanMoveItLast) {
  TestViewer viewer;
  TestLayer* layer = viewer.AddLayer("a", {0, 0, 10, 10});
  for (int i = 0; i < 3; ++i) layer->ParamsList().Add();
  layer->PrepareParamsCache("");
  ASSERT_EQ(layer->ParamsCache().size(), 4u);
  layer->SelectCachedParams(2, true);
  EXPECT_EQ(layer->ParamsCache().back().second, 2);
  EXPECT_EQ(layer->ParamsList().Selected(), 2);
  EXPECT_EQ(layer->Params(), &layer->ParamsList().getItem(2));
  layer->SelectCachedParams(-1);
  EXPECT_EQ(layer->ParamsList().Selected(), 2);
  layer->SelectCachedParams(0);
  EXPECT_EQ(layer->ParamsList().Selected(), 0);
}

TEST(LayerProjection, ExtentsBetweenTheLayerAndTheViewer) {
  TestViewer viewer;
  viewer.SetCSByEPSG(23031);
  TestLayer* layer = viewer.AddLayer("ed50", {1, 52, 2, 53});
  layer->SetCSByEPSG(4230);
  const TGIS_Extent projected = layer->ProjectExtent({1, 52, 2, 53});
  EXPECT_TRUE(GisExtentsEqual(projected, layer->ProjectedExtent()));
  const TGIS_Extent back = layer->UnprojectExtent(projected);
  EXPECT_TRUE(GisIsExtentInside({1, 52, 2, 53}, back));
  EXPECT_LT(back.XMax - back.XMin, 1.2);
  // The whole range and empty extents pass unchanged.
  EXPECT_TRUE(GisIsMaxExtent(layer->ProjectExtent(GisMakeMaxExtent())));
  EXPECT_TRUE(GisIsEmptyExtent(layer->ProjectExtent(GisMakeEmptyExtent())));
}
