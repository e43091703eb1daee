#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "styling/params_list.h"
#include "tests/support/sweep_seed.h"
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

// The road a layer took before it prepared one per pair of systems: the layer's system to WGS 84,
// then WGS 84 into the viewer's, for every point.
TGIS_Point StepByStep(TGIS_CSCoordinateSystem* _from, TGIS_CSCoordinateSystem* _to,
                      const TGIS_Point& _p) {
  TGIS_Point3D q = GisPointTo3D(_p);
  _from->ToWGS3D_Ref(q);
  _to->FromWGS3D_Ref(q);
  return GisPoint3DTo2D(q);
}

TEST(LayerProjection, PreparedRoadGivesTheStepByStepResults) {
  struct Case {
    int layer, viewer;
    // Systems on one datum meet on it, where the step-by-step road went through WGS 84 and back.
    bool sharedDatum;
  };
  const Case cases[] = {{4326, 23031, false}, {4230, 3395, false}, {4230, 23031, true},
                        {23031, 4326, false}, {3395, 4230, false}};
  const TGIS_Point degrees[] = {{1.6, 52.5}, {-4.25, 61.125}, {8.9, 53.55}, {3, 0.001},
                                {-0.5, 38}, {12.75, -33.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + " -> " + std::to_string(c.viewer));
    TestViewer viewer;
    viewer.SetCSByEPSG(c.viewer);
    TestLayer* layer = viewer.AddLayer("l", {-180, -80, 180, 80});
    layer->SetCSByEPSG(c.layer);
    TGIS_CSCoordinateSystem* from = layer->CS();
    TGIS_CSCoordinateSystem* to = viewer.CS();
    ASSERT_EQ(from->EPSG(), c.layer);
    ASSERT_EQ(to->EPSG(), c.viewer);
    TGIS_CSCoordinateSystem* wgs = GisCSGeographicCoordinateSystemList()->ByEPSG(4326);
    for (const TGIS_Point& d : degrees) {
      // The sample is given in the layer's own coordinates.
      const TGIS_Point p = from->EPSG() == 4326 ? d : wgs->ToCS(from, d);
      const TGIS_Point ours = layer->Project(p);
      const TGIS_Point old = StepByStep(from, to, p);
      const TGIS_Point direct = from->ToCS(to, p);
      EXPECT_EQ(ours.X, direct.X);
      EXPECT_EQ(ours.Y, direct.Y);
      if (c.sharedDatum) {
        EXPECT_NEAR(ours.X, old.X, 1e-6);
        EXPECT_NEAR(ours.Y, old.Y, 1e-6);
      } else {
        EXPECT_EQ(ours.X, old.X);
        EXPECT_EQ(ours.Y, old.Y);
      }
      const TGIS_Point back = layer->Unproject(ours);
      const TGIS_Point oldBack = StepByStep(to, from, ours);
      EXPECT_NEAR(back.X, oldBack.X, c.sharedDatum ? 1e-6 : 0);
      EXPECT_NEAR(back.Y, oldBack.Y, c.sharedDatum ? 1e-6 : 0);
    }
  }
}

// Drawing takes a shape part's points into the viewer together: each must land where it lands on
// its own, with a rectification and a rotation on the way, failures included. Places over the
// whole globe and past it (the failing ones too), into systems of both hemispheres.
TEST(LayerProjection, PointsTakenTogetherLandAsEachAlone) {
  std::mt19937 rng(SweepSeed());
  std::uniform_real_distribution<double> lon(-185, 185), lat(-91, 91), height(-100, 3000);
  const std::pair<int, int> pairs[] = {{4230, 23031}, {4230, 32631}, {4326, 32760},
                                       {23031, 4326}, {4326, 3857}};
  for (const auto& [from, to] : pairs) {
    for (const bool turned : {false, true}) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to) + (turned ? " turned" : ""));
      TestViewer viewer;
      viewer.SetCSByEPSG(to);
      TestLayer* layer = viewer.AddLayer("l", {-10, -10, 10, 10});
      layer->SetCSByEPSG(from);
      if (turned) {
        // The shift is in metres: degrees would be moved off the globe.
        if (from == 23031) layer->SetTransform(std::make_unique<ShiftTransform>());
        viewer.SetRotationAngle(0.3);
      }
      TGIS_CSCoordinateSystem* wgs = GisCSGeographicCoordinateSystemList()->ByEPSG(4326);
      std::vector<TGIS_Point3D> points;
      for (int i = 0; i < 700; ++i)
        points.push_back(wgs->ToCS3D(layer->CS(), GisMakePoint3DM(lon(rng), lat(rng),
                                                                  height(rng), i)));
      points.push_back(GisMakePoint3D(std::nan(""), 1, 0));
      std::vector<TGIS_Point3D> together = points;
      layer->Project3D_Array(together);
      for (std::size_t i = 0; i < points.size(); ++i) {
        const TGIS_Point3D alone = layer->Project3D(points[i]);
        ASSERT_EQ(std::memcmp(&alone, &together[i], sizeof alone), 0)
            << i << ": " << alone.X << " " << alone.Y << " / " << together[i].X << " "
            << together[i].Y;
      }
    }
  }
}

TEST(LayerProjection, PointBeyondTheViewerSystemReadsAsFailed) {
  // UTM coordinates east of the map (no place of the globe lies 27,500 km from the zone's
  // meridian): the step-by-step road left infinities there, the failure mark is what every other
  // conversion gives.
  TestViewer viewer;
  viewer.SetCSByEPSG(4326);
  TestLayer* layer = viewer.AddLayer("l", {0, 0, 1, 1});
  layer->SetCSByEPSG(23031);
  const TGIS_Point p = layer->Project({28000000, 1000000});
  EXPECT_EQ(p.X, GIS_CS_INVALID_COORDINATE);
  EXPECT_EQ(p.Y, GIS_CS_INVALID_COORDINATE);
}

TEST(LayerProjection, PreparedRoadFollowsEitherSystem) {
  TestViewer viewer;
  viewer.SetCSByEPSG(23031);
  TestLayer* layer = viewer.AddLayer("l", {1, 52, 2, 53});
  layer->SetCSByEPSG(4326);
  const TGIS_Point p{1.6, 52.5};
  const TGIS_Point utm = layer->Project(p);
  EXPECT_EQ(utm.X, layer->CS()->ToCS(viewer.CS(), p).X);

  // A road kept from 23031 would give UTM metres here.
  viewer.SetCSByEPSG(3395);
  const TGIS_Point mercator = layer->Project(p);
  EXPECT_EQ(mercator.X, layer->CS()->ToCS(viewer.CS(), p).X);
  EXPECT_EQ(mercator.Y, layer->CS()->ToCS(viewer.CS(), p).Y);
  EXPECT_NEAR(layer->Unproject(mercator).Y, p.Y, 1e-9);

  // And the layer's own system changing is a new road too.
  layer->SetCSByEPSG(4230);
  const TGIS_Point fromED50 = layer->Project(p);
  EXPECT_EQ(fromED50.Y, layer->CS()->ToCS(viewer.CS(), p).Y);
  EXPECT_NE(fromED50.Y, mercator.Y);

  // The same system on both ends passes points through.
  viewer.SetCSByEPSG(4230);
  EXPECT_EQ(layer->Project(p).X, p.X);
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

TEST(LayerProjection, TransformAppliesAndIsUndoneWithOrWithoutAViewer) {
  TestLayer layer;
  layer.SetTransform(std::make_unique<ShiftTransform>());
  const TGIS_Point forward = layer.Project({1, 2});
  EXPECT_EQ(forward.X, 101);
  EXPECT_EQ(forward.Y, 202);
  const TGIS_Point backward = layer.Unproject({101, 202});
  EXPECT_EQ(backward.X, 1);
  EXPECT_EQ(backward.Y, 2);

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
